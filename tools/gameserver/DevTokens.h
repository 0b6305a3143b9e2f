#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace gameserver {

// The development ID token the sign-in stand-in mints in place of Google's: a JWT signed
// with HS256 under the issuer key (see README.md).
struct DevIdTokenClaims {
  static constexpr std::string_view kIssuer = "vantaro-dev-signin";

  std::string subject;      // "sub": the stable account id
  std::string name;         // "name": display name, may be empty
  std::string nonce;        // "nonce": the nonce the client sent with its sign-in
  std::string audience;     // "aud": the Google web client id the token was issued for
  std::int64_t issuedAt = 0;   // "iat", Unix seconds
  std::int64_t expiresAt = 0;  // "exp", Unix seconds
};

[[nodiscard]] std::string MintDevIdToken(const DevIdTokenClaims& claims, std::string_view issuerKey);
// The claims of a token that is well formed, signed with `issuerKey`, issued by kIssuer for
// `audience`, and not expired at `now`; otherwise nothing, with the reason in `error`.
[[nodiscard]] std::optional<DevIdTokenClaims> VerifyDevIdToken(std::string_view token, std::string_view issuerKey,
                                                               std::string_view audience, std::int64_t now,
                                                               std::string& error);

// The development store receipt the billing stand-in puts in a purchase token:
// "dev." + base64url(JSON {"product_id","order_id"}) + "." + base64url(HMAC-SHA256(store key,
// the middle part)).
[[nodiscard]] std::string MintDevStoreReceipt(std::string_view productId, std::string_view storeOrderId,
                                              std::string_view storeKey);
// True when the receipt is signed with `storeKey` and names this product and store order.
[[nodiscard]] bool VerifyDevStoreReceipt(std::string_view purchaseToken, std::string_view productId,
                                         std::string_view storeOrderId, std::string_view storeKey);

}  // namespace gameserver
