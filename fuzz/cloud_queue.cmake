vantaro_add_fuzzer(fuzz_cloud_queue ${PROJECT_SOURCE_DIR}/fuzz/CloudQueueFuzz.cpp
  ${PROJECT_SOURCE_DIR}/game/direct/DirectCloudQueueDocument.cpp ${PROJECT_SOURCE_DIR}/engine/json/StrictJson.cpp)
