#pragma once

#include <string>
#include <string_view>

namespace platform::billing {

// The development store receipt the reference game server verifies, used as a bought
// product's purchase token: "dev." + base64url(JSON {"product_id","order_id"}) + "." +
// base64url(HMAC-SHA256(store key, the middle part)), base64url without padding. The store
// key is the one the server was given; it is a deployment setting, never shipped.
[[nodiscard]] std::string MintDevStoreReceipt(std::string_view productId, std::string_view storeOrderId,
                                              std::string_view storeKey);

}  // namespace platform::billing
