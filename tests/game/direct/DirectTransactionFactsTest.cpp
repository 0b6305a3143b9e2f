/*
 * Checks a ledger of amounts kept as a JSON document: an owner, an epoch, a baseline and a list of
 * facts, each fact stored as JSON text inside the array. Balances are not stored but rebuilt by
 * adding the deltas of the facts to the baseline. Valid ledgers come mostly from Create and
 * Append, while broken ones are written as text through the helpers below. Refusals are compared
 * by their error code, so the tests also fix which check reports a fault.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/direct/DirectErrors.h"
#include "game/direct/DirectTransactionFacts.h"
#include "tests/game/direct/ErrorCodes.h"

namespace {

using engine::Json;
using game::DirectDataError;
using testing_support::DataErrorCode;
using Facts = game::DirectTransactionFacts;
using Amounts = Facts::Amounts;

// Pastes both parts in as raw text and checks nothing beyond JSON syntax, so a test can build
// ledgers that Create and Append would refuse. The default baseline of 100 for id 1 is the balance
// that the fact cases below count from.
Json Document(const std::string& facts, const std::string& baseline = R"({"1":100})") {
  return engine::ReadJson(R"({"version":1,"owner":"acc","epoch":"e1","baseline":)" + baseline +
                          R"(,"facts":)" + facts + "}");
}

// A facts array holding one fact text.
std::string OneFact(const std::string& factJson) { return "[" + engine::WriteCompact(Json(factJson)) + "]"; }

TEST(DirectTransactionFactsTest, SpendDownToZeroAndNotBeyond) {
  const Json created = Facts::Create("acc", "e1", {{1, 100}});
  EXPECT_EQ(engine::WriteCompact(created), R"({"version":1,"owner":"acc","epoch":"e1","baseline":{"1":100},"facts":[]})");
  // 100 - 100 leaves exactly 0, which is allowed. The id stays in the result with amount 0 and is
  // not dropped.
  const Json spent = Facts::Append(created, "a", "spend", {{1, -100}});
  EXPECT_EQ(Facts::Rebuild(spent), (Amounts{{1, 0}}));
  // The entry is a string holding JSON, not a nested object, so its exact text is part of the
  // stored form.
  EXPECT_EQ(spent.at("facts"), Json::array({R"({"key":"a","kind":"spend","deltas":{"1":-100}})"}));
  // One more unit would give 0 - 1 = -1, so the refusal comes from the balance and not from the
  // delta, which is valid for a spend.
  EXPECT_EQ(DataErrorCode([&] { (void)Facts::Append(spent, "b", "spend", {{1, -1}}); }), "FACT_BALANCE_RANGE");
  EXPECT_EQ(created.at("facts"), Json::array()) << "Append leaves its input unchanged";
}

TEST(DirectTransactionFactsTest, AppendRebuildsAndKeepsOneTextPerKey) {
  Json ledger = Facts::Create("acc", "e1", {{3, 1}});
  // The baseline has 1 of id 3. Adding 2 gives 3, and id 1, missing from the baseline, starts at 0
  // and ends at 500. The stored text lists id 1 before id 3 whatever order the caller used.
  ledger = Facts::Append(ledger, "a", "grant", {{3, 2}, {1, 500}});
  EXPECT_EQ(ledger.at("facts")[0], R"({"key":"a","kind":"grant","deltas":{"1":500,"3":2}})");
  // Repeating a fact with the same content returns an equal ledger, so a caller may retry without
  // granting twice. The same key with other content is a conflict and not an update.
  EXPECT_EQ(Facts::Append(ledger, "a", "grant", {{1, 500}, {3, 2}}), ledger) << "identical repeat";
  EXPECT_EQ(DataErrorCode([&] { (void)Facts::Append(ledger, "a", "grant", {{1, 501}}); }), "FACT_KEY_CONFLICT");
  EXPECT_EQ(Facts::Rebuild(ledger), (Amounts{{1, 500}, {3, 3}}));
  EXPECT_TRUE(Facts::Contains(ledger, "a"));
  // Keys are compared with regard to case.
  EXPECT_FALSE(Facts::Contains(ledger, "A"));
}

TEST(DirectTransactionFactsTest, AppendRefusals) {
  const Json ledger = Facts::Create("acc", "e1", {{1, 10}});
  struct Case {
    std::string key;
    std::string kind;
    Amounts deltas;
    const char* code;
  };
  // The sign has to fit the kind: grants add and spends subtract, and 0 fits neither. Ids 0 and 10
  // lie just outside the accepted range, and 2147483648 is one above the largest 32-bit signed
  // value. An unknown kind, or one with a capital, shares its code with a bad key.
  const std::vector<Case> cases = {
      {"k", "grant", {{1, -5}}, "FACT_DELTA_INVALID"},
      {"k", "spend", {{1, 5}}, "FACT_DELTA_INVALID"},
      {"k", "grant", {{0, 5}}, "FACT_DELTA_INVALID"},
      {"k", "grant", {{10, 5}}, "FACT_DELTA_INVALID"},
      {"k", "grant", {{2, 0}}, "FACT_DELTA_INVALID"},
      {"k", "grant", {{2, 2147483648}}, "FACT_DELTA_INVALID"},
      {"k", "grant", {}, "FACT_EMPTY"},
      {"", "grant", {{1, 1}}, "FACT_ID_INVALID"},
      {"  ", "grant", {{1, 1}}, "FACT_ID_INVALID"},
      {std::string(513, 'k'), "grant", {{1, 1}}, "FACT_ID_INVALID"},
      {"k", "gift", {{1, 1}}, "FACT_ID_INVALID"},
      {"k", "Grant", {{1, 1}}, "FACT_ID_INVALID"},
  };
  for (const Case& c : cases) {
    // The result is discarded and the ledger is constant, so each row starts from the same state
    // and "k" is not yet taken.
    EXPECT_EQ(DataErrorCode([&] { (void)Facts::Append(ledger, c.key, c.kind, c.deltas); }), c.code)
        << c.key.substr(0, 8) << " " << c.kind;
  }
  // 512 characters are the longest key accepted, the counterpart of the refused 513 above.
  EXPECT_NO_THROW((void)Facts::Append(ledger, std::string(512, 'k'), "grant", {{1, 1}}));
}

TEST(DirectTransactionFactsTest, CreateRefusals) {
  EXPECT_EQ(DataErrorCode([] { (void)Facts::Create(" ", "e", {}); }), "FACT_ACCOUNT_REQUIRED");
  // Create reports a missing epoch with the same code as a missing owner; reading a finished
  // document tells the two apart.
  EXPECT_EQ(DataErrorCode([] { (void)Facts::Create("a", "", {}); }), "FACT_ACCOUNT_REQUIRED");
  EXPECT_EQ(DataErrorCode([] { (void)Facts::Create("a", "e", {{0, 1}}); }), "FACT_BASELINE_INVALID");
  EXPECT_EQ(DataErrorCode([] { (void)Facts::Create("a", "e", {{1, -1}}); }), "FACT_BASELINE_INVALID");
  EXPECT_EQ(DataErrorCode([] { (void)Facts::Create("a", "e", {{1, 2147483648}}); }), "FACT_BASELINE_INVALID");
}

TEST(DirectTransactionFactsTest, MergeTakesTheUnionOnlyOfTheSameBaseline) {
  const Json base = Facts::Create("acc", "e1", {{1, 10}});
  // Both sides share fact "a" and each has one of its own. The union is a, b and c, with "a"
  // counted once: 10 + 5 - 3 = 12 for id 1, and 1 for id 2.
  const Json local = Facts::Append(Facts::Append(base, "a", "grant", {{1, 5}}), "c", "spend", {{1, -3}});
  const Json remote = Facts::Append(Facts::Append(base, "a", "grant", {{1, 5}}), "b", "grant", {{2, 1}});
  const Json merged = Facts::Merge(local, remote);
  EXPECT_EQ(merged.at("facts").size(), 3u);
  EXPECT_EQ(Facts::Rebuild(merged), (Amounts{{1, 12}, {2, 1}}));
  EXPECT_EQ(Facts::Merge(remote, local).at("facts"), merged.at("facts")) << "order of arguments does not matter";

  // The same key with a grant of 6 where local has 5. Neither side can be preferred, so the merge
  // is refused.
  const Json other = Facts::Append(base, "a", "grant", {{1, 6}});
  EXPECT_EQ(DataErrorCode([&] { (void)Facts::Merge(local, other); }), "FACT_KEY_CONFLICT");
  // This and the next two checks change the epoch, the owner and the amount in turn. Each alone is
  // enough to refuse, since facts can be added up only on the same starting point.
  EXPECT_EQ(DataErrorCode([&] { (void)Facts::Merge(local, Facts::Create("acc", "e2", {{1, 10}})); }),
            "FACT_BASELINE_CONFLICT");
  EXPECT_EQ(DataErrorCode([&] { (void)Facts::Merge(local, Facts::Create("other", "e1", {{1, 10}})); }),
            "FACT_BASELINE_CONFLICT");
  EXPECT_EQ(DataErrorCode([&] { (void)Facts::Merge(local, Facts::Create("acc", "e1", {{1, 11}})); }),
            "FACT_BASELINE_CONFLICT");
  // The same baseline written in another member order is the same JSON value.
  EXPECT_NO_THROW((void)Facts::Merge(Document("[]", R"({"1":1,"2":2})"), Document("[]", R"({"2":2,"1":1})")));
}

TEST(DirectTransactionFactsTest, NormalizeSortsByKeyOrdinallyAndCanonicalisesDeltas) {
  // The first and third texts differ only in the order of their deltas, so they become equal once
  // rewritten and collapse into one. "B" comes before "a" because its code is lower, 66 against
  // 97.
  const Json facts = Json::array({R"({"key":"a","kind":"grant","deltas":{"3":2,"1":5}})",
                                  R"({"deltas":{"1":1},"kind":"grant","key":"B"})",
                                  R"({"key":"a","kind":"grant","deltas":{"1":5,"3":2}})"});
  EXPECT_EQ(Facts::NormalizeFacts(facts), Json::array({R"({"key":"B","kind":"grant","deltas":{"1":1}})",
                                                       R"({"key":"a","kind":"grant","deltas":{"1":5,"3":2}})"}));
  // U+1F600 (surrogates D83D DE00) orders before U+FF21 in UTF-16 units, though its UTF-8
  // bytes (F0 …) sort after those of U+FF21 (EF …).
  const Json wide = Json::array({R"({"key":"😀","kind":"grant","deltas":{"1":1}})",
                                 R"({"key":"Ａ","kind":"grant","deltas":{"1":1}})"});
  // Parsed back to compare the key alone. In UTF-16 units D83D is below FF21, so the emoji must
  // come first.
  EXPECT_EQ(engine::ReadObject(Facts::NormalizeFacts(wide)[0].get<std::string>()).at("key"), "😀");
}

TEST(DirectTransactionFactsTest, EveryDocumentAndFactFaultHasItsCode) {
  struct Case {
    Json document;
    const char* code;
  };
  // One character more than the longest accepted key.
  const std::string key513(513, 'k');
  // The same fault can have different codes by place. The text "5" is FACT_BASELINE_INVALID in the
  // baseline but FACT_INTEGER_REQUIRED in a delta, and a key of 513 characters is
  // FACT_KIND_INVALID here but FACT_ID_INVALID in Append. The oversized fact also has a surplus
  // member n, so its code shows that the length is checked before the fields. The spend of 101
  // meets the default baseline of 100 and would leave -1.
  const std::vector<Case> cases = {
      {engine::ReadJson(R"({"version":1,"owner":"acc","epoch":"e1","baseline":{}})"), "FACT_STRUCTURE"},
      {engine::ReadJson(R"({"version":1,"owner":"acc","epoch":"e1","baseline":{},"facts":[],"x":1})"), "FACT_STRUCTURE"},
      {engine::ReadJson("[]"), "FACT_STRUCTURE"},
      {engine::ReadJson(R"({"version":2,"owner":"acc","epoch":"e1","baseline":{},"facts":[]})"), "FACT_VERSION"},
      {engine::ReadJson(R"({"version":1.0,"owner":"acc","epoch":"e1","baseline":{},"facts":[]})"), "FACT_VERSION"},
      {engine::ReadJson(R"({"version":1,"owner":" ","epoch":"e1","baseline":{},"facts":[]})"), "FACT_ACCOUNT_REQUIRED"},
      {engine::ReadJson(R"({"version":1,"owner":7,"epoch":"e1","baseline":{},"facts":[]})"), "FACT_ACCOUNT_REQUIRED"},
      {engine::ReadJson(R"({"version":1,"owner":"acc","epoch":"","baseline":{},"facts":[]})"), "FACT_EPOCH_REQUIRED"},
      {engine::ReadJson(R"({"version":1,"owner":"acc","epoch":"e1","baseline":[],"facts":[]})"), "FACT_STRUCTURE"},
      {engine::ReadJson(R"({"version":1,"owner":"acc","epoch":"e1","baseline":{},"facts":{}})"), "FACT_STRUCTURE"},
      {Document("[]", R"({"coins":1})"), "FACT_BASELINE_INVALID"},
      {Document("[]", R"({"01":1})"), "FACT_BASELINE_INVALID"},
      {Document("[]", R"({"1":-1})"), "FACT_BASELINE_INVALID"},
      {Document("[]", R"({"1":2147483648})"), "FACT_BASELINE_INVALID"},
      {Document("[]", R"({"1":"5"})"), "FACT_BASELINE_INVALID"},
      {Document("[]", R"({"1":5.0})"), "FACT_BASELINE_INVALID"},
      {Document("[]", R"({"1":18446744073709551615})"), "FACT_INTEGER_REQUIRED"},
      {Document("[5]"), "FACT_SCALAR_REQUIRED"},
      {Document(OneFact(R"({"key":"a","kind":"grant","deltas":{"1":1},"n":")" + std::string(32760, 'x') + "\"}")),
       "FACT_SIZE"},
      {Document(OneFact(R"({"key":"a","kind":"grant"})")), "FACT_STRUCTURE"},
      {Document(OneFact(R"({"key":"","kind":"grant","deltas":{"1":1}})")), "FACT_ID_INVALID"},
      {Document(OneFact(R"({"key":5,"kind":"grant","deltas":{"1":1}})")), "FACT_ID_INVALID"},
      {Document(OneFact(R"({"key":"a","kind":" ","deltas":{"1":1}})")), "FACT_KIND_INVALID"},
      {Document(OneFact(R"({"key":"a","kind":"gift","deltas":{"1":1}})")), "FACT_KIND_INVALID"},
      {Document(OneFact(R"({"key":")" + key513 + R"(","kind":"grant","deltas":{"1":1}})")), "FACT_KIND_INVALID"},
      {Document(OneFact(R"({"key":"a","kind":"grant","deltas":{}})")), "FACT_DELTA_INVALID"},
      {Document(OneFact(R"({"key":"a","kind":"grant","deltas":[1]})")), "FACT_DELTA_INVALID"},
      {Document(OneFact(R"({"key":"a","kind":"grant","deltas":{"coins":5}})")), "FACT_DELTA_INVALID"},
      {Document(OneFact(R"({"key":"a","kind":"grant","deltas":{"01":5}})")), "FACT_DELTA_INVALID"},
      {Document(OneFact(R"({"key":"a","kind":"grant","deltas":{"1":0}})")), "FACT_DELTA_INVALID"},
      {Document(OneFact(R"({"key":"a","kind":"grant","deltas":{"1":-1}})")), "FACT_DELTA_INVALID"},
      {Document(OneFact(R"({"key":"a","kind":"grant","deltas":{"1":2147483648}})")), "FACT_DELTA_INVALID"},
      {Document(OneFact(R"({"key":"a","kind":"grant","deltas":{"1":"5"}})")), "FACT_INTEGER_REQUIRED"},
      {Document(OneFact(R"({"key":"a","kind":"grant","deltas":{"1":5.5}})")), "FACT_INTEGER_REQUIRED"},
      {Document(OneFact(R"({"key":"a","kind":"spend","deltas":{"1":-101}})")), "FACT_BALANCE_RANGE"},
      {Document(R"(["{\"key\":\"a\",\"kind\":\"grant\",\"deltas\":{\"1\":1}}",)"
                R"("{\"key\":\"a\",\"kind\":\"grant\",\"deltas\":{\"1\":2}}"])"),
       "FACT_KEY_CONFLICT"},
  };
  for (const Case& c : cases) {
    // The printed document is cut to 160 characters because one case alone is over 32000 long.
    EXPECT_EQ(DataErrorCode([&] { (void)Facts::Rebuild(c.document); }), c.code) << engine::WriteCompact(c.document).substr(0, 160);
  }
  // A fact text that is not JSON is the reader's own error.
  EXPECT_THROW((void)Facts::Rebuild(Document(R"(["{oops"])")), engine::JsonError);
}

TEST(DirectTransactionFactsTest, BalancesMayReachTheTopButNotPassIt) {
  // With the default baseline, 100 + 2147483547 is exactly 2147483647, the top of the range. A
  // further grant of 1, valid as a delta, must then fail on the balance.
  const Json full = Document(OneFact(R"({"key":"a","kind":"grant","deltas":{"1":2147483547}})"));
  EXPECT_EQ(Facts::Rebuild(full), (Amounts{{1, 2147483647}}));
  EXPECT_EQ(DataErrorCode([&] { (void)Facts::Append(full, "b", "grant", {{1, 1}}); }), "FACT_BALANCE_RANGE");
}

TEST(DirectTransactionFactsTest, TheChecksOnTheirOwn) {
  EXPECT_EQ(Facts::CanonicalId("7"), 7);
  // The id must be written in its one plain form: no leading zero, sign or space, and no second
  // digit.
  for (const char* refused : {"0", "10", "07", "+7", " 7", "coins", ""}) EXPECT_FALSE(Facts::CanonicalId(refused));
  EXPECT_EQ(Facts::ReadInteger(engine::ReadJson("-9223372036854775808")), INT64_MIN);
  // One above the largest 64-bit signed value. It has to be refused, not wrapped round to a
  // negative number.
  EXPECT_EQ(DataErrorCode([] { (void)Facts::ReadInteger(engine::ReadJson("9223372036854775808")); }), "FACT_INTEGER_REQUIRED");
  // A lone tab counts as blank, and the error carries the code the caller passed in.
  EXPECT_EQ(DataErrorCode([] { (void)Facts::RequireString(Json("\t"), "X_CODE"); }), "X_CODE");
  // The number of fields is right and only one name is wrong, so comparing counts would not be
  // enough.
  EXPECT_EQ(DataErrorCode([] { Facts::ExactFields(engine::ReadJson(R"({"a":1,"c":2})"), {"a", "b"}); }), "FACT_STRUCTURE");
}

}  // namespace
