/*
 * Builds a signed receipt string for one product and order.
 */
#include "platform/billing/DevStoreReceipt.h"

#include <stdexcept>

#include "engine/json/StrictJson.h"
#include "platform/DevSignature.h"

namespace platform::billing {

std::string MintDevStoreReceipt(std::string_view productId, std::string_view storeOrderId, std::string_view storeKey) {
  if (storeKey.empty()) throw std::invalid_argument("a development store receipt needs the store key");
  engine::Json payload = engine::Json::object();
  payload["product_id"] = std::string(productId);
  payload["order_id"] = std::string(storeOrderId);
  const std::string body = Base64UrlNoPadding(engine::WriteCompact(payload));
  // The signature covers the encoded text, not the JSON, so the same body string has to go into
  // both the receipt and the HMAC.
  return "dev." + body + "." + Base64UrlNoPadding(HmacSha256(storeKey, body));
}

}  // namespace platform::billing
