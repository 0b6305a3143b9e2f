/*
 * Reads a purchase payload member by member into a PurchaseResult, applying the defaults on the
 * way.
 */
#include "game/orvane/PurchaseResult.h"

#include "game/orvane/JSONObject.h"

namespace OrvaneSDK {
namespace {

// Folds a missing member and a JSON null into nullopt, so value_or handles both: {"source":null}
// gives "purchase".
std::optional<std::string> TextOf(const JSONObject& payload, std::string_view name) {
  const JSONObject* member = payload.Get(name);
  if (member == nullptr || member->IsNull()) return std::nullopt;
  return member->Text();
}

}  // namespace

PurchaseResult PurchaseResult::Parse(std::string_view payloadJson) {
  const JSONObject payload = JSONObject::Parse(payloadJson);
  PurchaseResult result;
  result.TransactionKey = TextOf(payload, "transactionKey").value_or("");
  result.Source = TextOf(payload, "source").value_or("purchase");
  result.AuthorityMode = TextOf(payload, "authorityMode").value_or("");
  result.ProductId = TextOf(payload, "productId").value_or("");
  result.RewardJson = TextOf(payload, "rewardJson");
  result.GrantId = TextOf(payload, "grantId");
  // Bypasses TextOf because this member is kept as JSON, not as text, and so repeats the null test
  // itself.
  if (const JSONObject* projection = payload.Get("projection"); projection != nullptr && !projection->IsNull()) {
    result.ProjectionJson = projection->ToJson();
  }
  return result;
}

}  // namespace OrvaneSDK
