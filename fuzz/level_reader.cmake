vantaro_add_fuzzer(fuzz_level_reader ${PROJECT_SOURCE_DIR}/fuzz/LevelReaderFuzz.cpp
  ${PROJECT_SOURCE_DIR}/game/board/LevelFileReader.cpp
  ${PROJECT_SOURCE_DIR}/game/board/LevelData.cpp
  ${PROJECT_SOURCE_DIR}/game/common/GameEnums.cpp
  ${PROJECT_SOURCE_DIR}/engine/core/Random.cpp)
