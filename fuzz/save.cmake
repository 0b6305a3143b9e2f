vantaro_add_fuzzer(fuzz_save ${PROJECT_SOURCE_DIR}/fuzz/SaveFuzz.cpp
  ${PROJECT_SOURCE_DIR}/game/player/save/NrbfStream.cpp)
