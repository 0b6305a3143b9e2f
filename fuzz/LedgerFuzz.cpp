// Any ledger document either passes every check or is refused with a coded error (or the
// JSON reader's). One that passes has balances in range, facts that normalise to
// themselves, merges with itself into the same ledger, and survives writing and reading
// back unchanged in its balances.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/json/StrictJson.h"
#include "game/direct/DirectErrors.h"
#include "game/direct/DirectRewardProtocol.h"
#include "game/direct/DirectTransactionFacts.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using Facts = game::DirectTransactionFacts;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  engine::Json document;
  Facts::Amounts balances;
  try {
    document = game::DirectRewardProtocol::ReadObject(text);
    balances = Facts::Rebuild(document);
  } catch (const game::DirectDataError&) {
    return 0;
  } catch (const engine::JsonError&) {
    return 0;
  }
  for (const auto& [id, balance] : balances) {
    if (id < 1 || id > 9 || balance < 0 || balance > Facts::kMaxAmount) std::abort();
  }
  const engine::Json normal = Facts::NormalizeFacts(document.at("facts"));
  if (Facts::NormalizeFacts(normal) != normal) std::abort();
  const engine::Json merged = Facts::Merge(document, document);
  if (merged.at("facts") != normal || Facts::Rebuild(merged) != balances) std::abort();
  const engine::Json reread = game::DirectRewardProtocol::ReadObject(engine::WriteCompact(merged));
  if (Facts::Rebuild(reread) != balances) std::abort();
  for (const engine::Json& fact : normal) {
    const engine::Json parsed = engine::ReadObject(fact.get<std::string>());
    if (!Facts::Contains(document, parsed.at("key").get<std::string>())) std::abort();
  }
  return 0;
}
