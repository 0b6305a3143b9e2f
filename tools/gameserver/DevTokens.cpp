/*
 * Mints and verifies two HMAC-signed development tokens: a JWT carrying sign-in claims, and a
 * "dev." receipt tying a product to a store order. Both signatures cover the base64url text and
 * not the JSON behind it, so the verifiers recompute them over the characters received and parse
 * the content only after a match. A refused ID token is explained in the error string, a refused
 * receipt only by false. No state is kept; callers supply the keys and the current time.
 */
#include "tools/gameserver/DevTokens.h"

#include <openssl/crypto.h>

#include <array>
#include <stdexcept>

#include "engine/crypto/Base64Url.h"
#include "engine/crypto/Hash.h"
#include "engine/json/StrictJson.h"

namespace gameserver {
namespace {

using engine::Base64UrlDecode;
using engine::Base64UrlEncode;
using engine::HmacSha256;

// The sizes are compared first because CRYPTO_memcmp reads a.size() bytes from both sides. Its
// running time does not depend on where the bytes differ, unlike that of ==.
bool SameBytes(std::string_view a, std::string_view b) {
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string_view HeaderJson() { return R"({"alg":"HS256","typ":"JWT"})"; }

}  // namespace

std::string MintDevIdToken(const DevIdTokenClaims& claims, std::string_view issuerKey) {
  engine::Json payload = engine::Json::object();
  payload["iss"] = std::string(DevIdTokenClaims::kIssuer);
  payload["aud"] = claims.audience;
  payload["sub"] = claims.subject;
  payload["name"] = claims.name;
  payload["nonce"] = claims.nonce;
  payload["iat"] = claims.issuedAt;
  payload["exp"] = claims.expiresAt;
  const std::string signingInput = Base64UrlEncode(HeaderJson()) + "." + Base64UrlEncode(engine::WriteCompact(payload));
  return signingInput + "." + Base64UrlEncode(HmacSha256(issuerKey, signingInput));
}

std::optional<DevIdTokenClaims> VerifyDevIdToken(std::string_view token, std::string_view issuerKey,
                                                 std::string_view audience, std::int64_t now, std::string& error) {
  const auto firstDot = token.find('.');
  // A missing first dot is passed on as npos, because npos + 1 would wrap to 0 and start the
  // search over. Exactly two dots are accepted: "a.b.c" has them at 1 and 3, while "a.b" and
  // "a.b.c.d" are refused.
  const auto secondDot = firstDot == std::string_view::npos ? firstDot : token.find('.', firstDot + 1);
  if (secondDot == std::string_view::npos || token.find('.', secondDot + 1) != std::string_view::npos) {
    error = "the ID token is not a JWT";
    return std::nullopt;
  }
  const std::string_view signingInput = token.substr(0, secondDot);
  const auto signature = Base64UrlDecode(token.substr(secondDot + 1));
  // Checked before the header and claims are decoded, so only text signed with the issuer key
  // reaches the JSON parser.
  if (!signature || !SameBytes(*signature, HmacSha256(issuerKey, signingInput))) {
    error = "the ID token signature does not verify";
    return std::nullopt;
  }
  const auto header = Base64UrlDecode(token.substr(0, firstDot));
  // The length leaves out both dots: in "aa.bbb.c" they are at 2 and 6, which gives substr(3, 3),
  // "bbb".
  const auto payloadText = Base64UrlDecode(token.substr(firstDot + 1, secondDot - firstDot - 1));
  if (!header || !payloadText) {
    error = "the ID token is not base64url";
    return std::nullopt;
  }
  try {
    const engine::Json headerJson = engine::ReadObject(*header);
    // The token's own algorithm name never selects how it is verified; HMAC-SHA-256 has already
    // been applied, and another name is just refused.
    if (engine::RequireString(headerJson, "alg") != "HS256") {
      error = "the ID token is not signed with HS256";
      return std::nullopt;
    }
    const engine::Json payload = engine::ReadObject(*payloadText);
    DevIdTokenClaims claims;
    claims.audience = engine::RequireString(payload, "aud");
    claims.subject = engine::RequireString(payload, "sub");
    // Name and nonce may be missing and then read as empty, so a caller that relies on the nonce
    // has to compare it itself.
    claims.name = engine::OptionalString(payload, "name").value_or("");
    claims.nonce = engine::OptionalString(payload, "nonce").value_or("");
    claims.issuedAt = engine::RequireInt(payload, "iat");
    claims.expiresAt = engine::RequireInt(payload, "exp");
    // The first failing check sets the error, and each failure falls through to the nullopt at the
    // end; claims are returned only when all have passed.
    if (engine::RequireString(payload, "iss") != DevIdTokenClaims::kIssuer) {
      error = "the ID token has another issuer";
    } else if (claims.audience != audience) {
      error = "the ID token was issued for another client";
    } else if (claims.subject.empty() || claims.subject.size() > 128) {
      error = "the ID token has no usable subject";
    } else if (claims.expiresAt <= now) {
      // The expiry second itself is too late: with exp 2000 a token passes at 1999 and fails at
      // 2000.
      error = "the ID token has expired";
    } else if (claims.issuedAt > now + 60) {
      // Up to 60 seconds of difference between the clocks is tolerated: at time 1000 an iat of
      // 1060 passes and 1061 does not.
      error = "the ID token is issued in the future";
    } else {
      return claims;
    }
  } catch (const engine::JsonError& e) {
    // Malformed JSON or a missing required claim ends up here, so the caller gets a refusal with
    // its reason and not an exception.
    error = std::string("the ID token claims are unreadable: ") + e.what();
  }
  return std::nullopt;
}

std::string MintDevStoreReceipt(std::string_view productId, std::string_view storeOrderId, std::string_view storeKey) {
  engine::Json payload = engine::Json::object();
  payload["product_id"] = std::string(productId);
  payload["order_id"] = std::string(storeOrderId);
  const std::string body = Base64UrlEncode(engine::WriteCompact(payload));
  // Only the body is signed; the "dev." prefix is a fixed marker that the verifier matches
  // separately.
  return "dev." + body + "." + Base64UrlEncode(HmacSha256(storeKey, body));
}

bool VerifyDevStoreReceipt(std::string_view purchaseToken, std::string_view productId, std::string_view storeOrderId,
                           std::string_view storeKey) {
  // Anyone can compute an HMAC with an empty key, so without a configured key no receipt is
  // accepted.
  if (storeKey.empty() || !purchaseToken.starts_with("dev.")) return false;
  const std::string_view rest = purchaseToken.substr(4);
  // Splits at the first dot. A further dot would land in the signature part, where base64url
  // decoding refuses it.
  const auto dot = rest.find('.');
  if (dot == std::string_view::npos) return false;
  const std::string_view body = rest.substr(0, dot);
  const auto signature = Base64UrlDecode(rest.substr(dot + 1));
  if (!signature || !SameBytes(*signature, HmacSha256(storeKey, body))) return false;
  const auto payloadText = Base64UrlDecode(body);
  if (!payloadText) return false;
  try {
    const engine::Json payload = engine::ReadObject(*payloadText);
    // Both must match, so a genuine receipt cannot be used for another product or a second order.
    return engine::RequireString(payload, "product_id") == productId &&
           engine::RequireString(payload, "order_id") == storeOrderId;
  } catch (const engine::JsonError&) {
    return false;
  }
}

}  // namespace gameserver
