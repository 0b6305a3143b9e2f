vantaro_add_fuzzer(fuzz_snapshot_shape ${PROJECT_SOURCE_DIR}/fuzz/SnapshotShapeFuzz.cpp
  ${PROJECT_SOURCE_DIR}/game/direct/DirectVantaroSnapshotShape.cpp ${PROJECT_SOURCE_DIR}/game/direct/DirectText.cpp
  ${PROJECT_SOURCE_DIR}/engine/json/StrictJson.cpp)
