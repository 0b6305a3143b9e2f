vantaro_add_fuzzer(fuzz_strict_json ${PROJECT_SOURCE_DIR}/fuzz/StrictJsonFuzz.cpp ${PROJECT_SOURCE_DIR}/engine/json/StrictJson.cpp)
