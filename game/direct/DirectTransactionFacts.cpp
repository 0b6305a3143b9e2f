/*
 * Checks, builds and merges ledger documents made of a baseline and fact texts. A raw fact passes
 * through NormalizeOne, which checks it and rewrites it in one canonical form; NormalFacts then
 * drops repeats by key and sorts, and Rebuild adds the resulting deltas to the baseline. Create,
 * Append and Merge run Rebuild on their own result before returning it, so a change that breaks a
 * rule throws instead. Append, Merge and Contains also run it on their inputs first, which lets
 * the code after it read members without checking them again.
 */
#include "game/direct/DirectTransactionFacts.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

#include "game/direct/DirectErrors.h"
#include "game/direct/DirectRewardProtocol.h"
#include "game/direct/DirectText.h"

namespace game {
namespace {

constexpr std::string_view kGrant = "grant";
constexpr std::string_view kSpend = "spend";

[[noreturn]] void Fail(const std::string& code) { throw DirectDataError(code); }

bool IsKind(std::string_view kind) { return kind == kGrant || kind == kSpend; }

// Any kind other than a grant is taken as a spend, so callers check IsKind first. A delta of zero
// fits neither.
bool HasKindSign(std::string_view kind, std::int64_t delta) { return kind == kGrant ? delta > 0 : delta < 0; }

std::string IdName(int id) { return std::to_string(id); }

// The fact's canonical text; `deltas` already in id order.
std::string FactText(std::string_view key, std::string_view kind, const std::vector<std::pair<int, std::int64_t>>& deltas) {
  // Members go in by this fixed order, so facts with the same content give the same text and
  // NormalFacts can compare them as strings.
  engine::Json fact = engine::Json::object();
  fact["key"] = std::string(key);
  fact["kind"] = std::string(kind);
  engine::Json& members = fact["deltas"] = engine::Json::object();
  for (const auto& [id, delta] : deltas) members[IdName(id)] = delta;
  return engine::WriteCompact(fact);
}

struct NormalFact {
  std::string key;
  std::string text;
  std::vector<std::pair<int, std::int64_t>> deltas;  // in id order
};

NormalFact NormalizeOne(const engine::Json& element) {
  if (!element.is_string()) Fail("FACT_SCALAR_REQUIRED");
  const std::string& source = element.get_ref<const std::string&>();
  // Measured before parsing, so an oversized text is refused without building its JSON tree.
  if (direct_text::Utf16Length(source) > DirectTransactionFacts::kMaxFactLength) Fail("FACT_SIZE");
  const engine::Json fact = DirectRewardProtocol::ReadObject(source);
  DirectTransactionFacts::ExactFields(fact, {"key", "kind", "deltas"});
  const std::string& key = DirectTransactionFacts::RequireString(fact.at("key"), "FACT_ID_INVALID");
  const std::string& kind = DirectTransactionFacts::RequireString(fact.at("kind"), "FACT_KIND_INVALID");
  if (direct_text::Utf16Length(key) > DirectTransactionFacts::kMaxKeyLength || !IsKind(kind)) {
    Fail("FACT_KIND_INVALID");
  }
  const engine::Json& deltas = fact.at("deltas");
  if (!deltas.is_object() || deltas.empty()) Fail("FACT_DELTA_INVALID");

  // The pointers lead into `fact`, which stays alive and unchanged until this function returns.
  std::vector<std::pair<std::string, const engine::Json*>> named;
  for (const auto& [name, value] : deltas.items()) named.emplace_back(name, &value);
  // Accepted names are single digits, so ordinal order is also id order: {"3":2,"1":500} comes out
  // with 1 before 3, as FactText requires.
  std::sort(named.begin(), named.end(),
            [](const auto& a, const auto& b) { return direct_text::OrdinalLess(a.first, b.first); });
  std::vector<std::pair<int, std::int64_t>> sorted;
  for (const auto& [name, value] : named) {
    const std::int64_t delta = DirectTransactionFacts::ReadInteger(*value);
    const std::optional<int> id = DirectTransactionFacts::CanonicalId(name);
    // The bound is the same on both sides: a spend of -2147483647 passes and -2147483648 does not.
    // The sign test can rely on `kind`, which was checked above.
    if (delta == 0 || delta > DirectTransactionFacts::kMaxAmount || delta < -DirectTransactionFacts::kMaxAmount ||
        !id || !HasKindSign(kind, delta)) {
      Fail("FACT_DELTA_INVALID");
    }
    sorted.emplace_back(*id, delta);
  }
  std::string text = FactText(key, kind, sorted);
  return NormalFact{key, std::move(text), std::move(sorted)};
}

// JSON value equality, where objects are equal whatever the order of their members.
bool SameJson(const engine::Json& a, const engine::Json& b) {
  // nlohmann::json keeps object members sorted by name, so after this round trip {"1":5,"2":7}
  // equals {"2":7,"1":5}.
  return nlohmann::json::parse(engine::WriteCompact(a)) == nlohmann::json::parse(engine::WriteCompact(b));
}

engine::Json WithFacts(const engine::Json& document, const engine::Json& facts) {
  // Works on a copy, so when normalizing or the following Rebuild throws, the caller's document is
  // still as it was.
  engine::Json copy = document;
  copy["facts"] = DirectTransactionFacts::NormalizeFacts(facts);
  (void)DirectTransactionFacts::Rebuild(copy);
  return copy;
}

}  // namespace

std::optional<int> DirectTransactionFacts::CanonicalId(std::string_view name) {
  if (name.size() == 1 && name[0] >= '1' && name[0] <= '9') return name[0] - '0';
  return std::nullopt;
}

std::int64_t DirectTransactionFacts::ReadInteger(const engine::Json& value) {
  if (!value.is_number_integer()) Fail("FACT_INTEGER_REQUIRED");
  // The library also counts unsigned values above the signed 64-bit range as integers. Reading the
  // printed text makes from_chars refuse 9223372036854775808, where a direct conversion would turn
  // it negative.
  const std::string text = value.dump();
  std::int64_t parsed = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  if (error != std::errc() || end != text.data() + text.size()) Fail("FACT_INTEGER_REQUIRED");
  return parsed;
}

// The result refers to the string inside `token`, so the token must outlive it and stay
// unmodified.
const std::string& DirectTransactionFacts::RequireString(const engine::Json& token, const std::string& code) {
  if (!token.is_string() || direct_text::IsBlank(token.get_ref<const std::string&>())) Fail(code);
  return token.get_ref<const std::string&>();
}

void DirectTransactionFacts::ExactFields(const engine::Json& object, std::initializer_list<std::string_view> names) {
  // An equal count together with the presence of each name rules out extra members, as long as
  // `names` holds no repeats.
  if (!object.is_object() || object.size() != names.size()) Fail("FACT_STRUCTURE");
  for (std::string_view name : names) {
    if (!object.contains(name)) Fail("FACT_STRUCTURE");
  }
}

namespace {

// The facts in normal form, each with its checked deltas.
std::vector<NormalFact> NormalFacts(const engine::Json& facts) {
  if (!facts.is_array()) Fail("FACT_STRUCTURE");
  std::vector<NormalFact> kept;
  // Maps a key to its position in `kept`. The positions hold only until the sort below, which runs
  // after the last lookup.
  std::unordered_map<std::string, std::size_t> indexOfKey;
  for (const engine::Json& element : facts) {
    NormalFact fact = NormalizeOne(element);
    const auto [seen, added] = indexOfKey.try_emplace(fact.key, kept.size());
    if (added) {
      kept.push_back(std::move(fact));
    } else if (kept[seen->second].text != fact.text) {
      Fail("FACT_KEY_CONFLICT");
    }
  }
  std::sort(kept.begin(), kept.end(),
            [](const NormalFact& a, const NormalFact& b) { return direct_text::OrdinalLess(a.key, b.key); });
  return kept;
}

}  // namespace

engine::Json DirectTransactionFacts::NormalizeFacts(const engine::Json& facts) {
  engine::Json texts = engine::Json::array();
  for (NormalFact& fact : NormalFacts(facts)) texts.push_back(std::move(fact.text));
  return texts;
}

DirectTransactionFacts::Amounts DirectTransactionFacts::Rebuild(const engine::Json& document) {
  ExactFields(document, {"version", "owner", "epoch", "baseline", "facts"});
  const engine::Json& version = document.at("version");
  if (!version.is_number_integer() || version != 1) Fail("FACT_VERSION");
  (void)RequireString(document.at("owner"), "FACT_ACCOUNT_REQUIRED");
  (void)RequireString(document.at("epoch"), "FACT_EPOCH_REQUIRED");
  const engine::Json& baseline = document.at("baseline");
  const engine::Json& facts = document.at("facts");
  if (!baseline.is_object() || !facts.is_array()) Fail("FACT_STRUCTURE");

  Amounts balances;
  for (const auto& [name, value] : baseline.items()) {
    const std::optional<int> id = CanonicalId(name);
    if (!id || !value.is_number_integer()) Fail("FACT_BASELINE_INVALID");
    const std::int64_t amount = ReadInteger(value);
    if (amount < 0 || amount > kMaxAmount) Fail("FACT_BASELINE_INVALID");
    balances[*id] = amount;
  }
  for (const NormalFact& fact : NormalFacts(facts)) {
    for (const auto& [id, delta] : fact.deltas) {
      // An id missing from the baseline starts at 0 here, so a grant can introduce an item and the
      // result then lists it.
      std::int64_t& balance = balances[id];
      if (__builtin_add_overflow(balance, delta, &balance)) {
        throw std::overflow_error("ledger balance of item " + std::to_string(id) + " overflows 64 bits");
      }
    }
  }
  // Checked only after all facts are added, because they come in key order, not in order of time.
  // With a baseline of 100, a spend of 150 under "a" and a grant of 100 under "b" pass through -50
  // and end at a valid 50.
  for (const auto& [id, balance] : balances) {
    if (balance < 0 || balance > kMaxAmount) Fail("FACT_BALANCE_RANGE");
  }
  return balances;
}

engine::Json DirectTransactionFacts::Create(std::string_view owner, std::string_view epoch, const Amounts& baseline) {
  if (direct_text::IsBlank(owner) || direct_text::IsBlank(epoch)) Fail("FACT_ACCOUNT_REQUIRED");
  engine::Json members = engine::Json::object();
  for (const auto& [id, amount] : baseline) {
    // The upper limit is left to the Rebuild below, which refuses a larger amount with the same
    // code.
    if (id < 1 || id > 9 || amount < 0) Fail("FACT_BASELINE_INVALID");
    members[IdName(id)] = amount;
  }
  engine::Json document = engine::Json::object();
  document["version"] = 1;
  document["owner"] = std::string(owner);
  document["epoch"] = std::string(epoch);
  document["baseline"] = std::move(members);
  document["facts"] = engine::Json::array();
  (void)Rebuild(document);
  return document;
}

engine::Json DirectTransactionFacts::Append(const engine::Json& document, std::string_view key, std::string_view kind,
                                            const Amounts& deltas) {
  (void)Rebuild(document);
  if (direct_text::IsBlank(key) || direct_text::Utf16Length(key) > kMaxKeyLength || !IsKind(kind)) {
    Fail("FACT_ID_INVALID");
  }
  if (deltas.empty()) Fail("FACT_EMPTY");
  // `deltas` is a std::map, so the pairs arrive in the id order FactText requires. Amounts over
  // the limit and overlong fact texts are caught when WithFacts normalizes the new fact.
  std::vector<std::pair<int, std::int64_t>> sorted;
  for (const auto& [id, delta] : deltas) {
    if (id < 1 || id > 9 || delta == 0 || !HasKindSign(kind, delta)) Fail("FACT_DELTA_INVALID");
    sorted.emplace_back(id, delta);
  }
  engine::Json facts = document.at("facts");
  facts.push_back(FactText(key, kind, sorted));
  return WithFacts(document, facts);
}

engine::Json DirectTransactionFacts::Merge(const engine::Json& local, const engine::Json& remote) {
  (void)Rebuild(local);
  (void)Rebuild(remote);
  // Facts are changes relative to the baseline, so adding up two sets of them has a meaning only
  // when both start from the same one.
  for (std::string_view member : {"version", "owner", "epoch", "baseline"}) {
    if (!SameJson(local.at(member), remote.at(member))) Fail("FACT_BASELINE_CONFLICT");
  }
  // Facts present on both sides collapse when WithFacts normalizes the joined list. Two valid
  // ledgers can still fail to merge: from a baseline of 100, a spend of 80 on each side under
  // different keys gives -60 and "FACT_BALANCE_RANGE".
  engine::Json facts = local.at("facts");
  for (const engine::Json& fact : remote.at("facts")) facts.push_back(fact);
  return WithFacts(local, facts);
}

bool DirectTransactionFacts::Contains(const engine::Json& document, std::string_view key) {
  (void)Rebuild(document);
  // Rebuild has shown that each element is a string holding a well-formed fact, so get_ref and
  // at("key") cannot fail here.
  for (const engine::Json& text : document.at("facts")) {
    const engine::Json fact = DirectRewardProtocol::ReadObject(text.get_ref<const std::string&>());
    if (fact.at("key") == key) return true;
  }
  return false;
}

}  // namespace game
