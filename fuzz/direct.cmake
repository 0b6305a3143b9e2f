set(direct_reader_sources
  ${PROJECT_SOURCE_DIR}/game/direct/DirectRewardProtocol.cpp
  ${PROJECT_SOURCE_DIR}/game/direct/DirectText.cpp
  ${PROJECT_SOURCE_DIR}/engine/json/StrictJson.cpp)
vantaro_add_fuzzer(fuzz_reward ${PROJECT_SOURCE_DIR}/fuzz/RewardFuzz.cpp ${direct_reader_sources})
vantaro_add_fuzzer(fuzz_ledger ${PROJECT_SOURCE_DIR}/fuzz/LedgerFuzz.cpp
  ${PROJECT_SOURCE_DIR}/game/direct/DirectTransactionFacts.cpp ${direct_reader_sources})
