/*
 * Converts between the server's JSON and the typed request and response records. The ToJson
 * overloads write each request member, and the ReadData overloads fill a response through the
 * typed Read helpers. These helpers are lenient about absence and strict about kind: a missing
 * member keeps the field's value, while a wrong type throws engine::JsonError. GameServerApi turns
 * that exception into a failed result, so a half-filled record is not delivered as a success.
 */
#include "game/server/GameServerTypes.h"

#include <limits>

namespace game {
namespace {

// An unset value is written as an explicit null, so the member is present in the body either way.
// An empty string stays an empty string and is not turned into null.
engine::Json Text(const OptionalText& value) { return value ? engine::Json(*value) : engine::Json(nullptr); }

}  // namespace

engine::Json ToJson(const GoogleAuthRequest& r) {
  engine::Json json = engine::Json::object();
  json["id_token"] = Text(r.id_token);
  json["nonce"] = Text(r.nonce);
  json["display_name"] = Text(r.display_name);
  json["accepted_terms"] = r.accepted_terms;
  return json;
}

engine::Json ToJson(const RechargeCreateRequest& r) {
  engine::Json json = engine::Json::object();
  json["product_id"] = Text(r.product_id);
  return json;
}

engine::Json ToJson(const RechargeSubmitRequest& r) {
  engine::Json json = engine::Json::object();
  json["order_no"] = Text(r.order_no);
  json["product_id"] = Text(r.product_id);
  json["purchase_token"] = Text(r.purchase_token);
  json["order_id"] = Text(r.order_id);
  return json;
}

engine::Json ToJson(const RechargeRecoverRequest& r) {
  engine::Json json = engine::Json::object();
  json["product_id"] = Text(r.product_id);
  json["purchase_token"] = Text(r.purchase_token);
  json["order_id"] = Text(r.order_id);
  json["client_trace_id"] = Text(r.client_trace_id);
  return json;
}

engine::Json ToJson(const CloudSaveRequest& r) {
  engine::Json json = engine::Json::object();
  json["key"] = Text(r.key);
  json["value"] = Text(r.value);
  return json;
}

engine::Json ToJson(const RedeemRequest& r) {
  engine::Json json = engine::Json::object();
  json["code"] = Text(r.code);
  return json;
}

namespace response_fields {

namespace {
// Treats a missing member and a null one alike. The pointer refers into the given object and is
// valid only as long as that object is.
const engine::Json* Present(const engine::Json& object, const char* key) {
  auto found = object.find(key);
  if (found == object.end() || found->is_null()) return nullptr;
  return &*found;
}
// The message names the member and the expected kind but not the value found, since it ends up in
// the result's error text and in the log.
[[noreturn]] void WrongKind(const char* key, const char* kind) {
  throw engine::JsonError("MEMBER_TYPE", std::string("member \"") + key + "\" must be " + kind);
}
}  // namespace

// False means there is nothing to read and the record keeps its defaults; that is how a reply
// without data passes. Any other non-object, such as an array, throws.
bool BeginObject(const engine::Json& json, const char* what) {
  if (json.is_null()) return false;
  if (!json.is_object()) throw engine::JsonError("OBJECT_REQUIRED", std::string(what) + " must be a JSON object");
  return true;
}

void Read(const engine::Json& object, const char* key, std::string& field) {
  if (const auto* value = Present(object, key)) {
    if (!value->is_string()) WrongKind(key, "a string");
    field = value->get<std::string>();
  }
}

// Leaves the field unset for a missing or null member, so a reader can tell that from an empty
// string.
void Read(const engine::Json& object, const char* key, std::optional<std::string>& field) {
  if (const auto* value = Present(object, key)) {
    if (!value->is_string()) WrongKind(key, "a string");
    field = value->get<std::string>();
  }
}

void Read(const engine::Json& object, const char* key, bool& field) {
  if (const auto* value = Present(object, key)) {
    if (!value->is_boolean()) WrongKind(key, "true or false");
    field = value->get<bool>();
  }
}

// Accepts integers only: neither 1.5 nor the text "15" is converted.
void Read(const engine::Json& object, const char* key, std::int64_t& field) {
  if (const auto* value = Present(object, key)) {
    // A non-negative number may be held as unsigned 64-bit. Anything above 9223372036854775807
    // would change its value when converted to signed, so it is rejected here.
    if (value->is_number_integer() && !(value->is_number_unsigned() &&
                                        value->get<std::uint64_t>() > std::numeric_limits<std::int64_t>::max())) {
      field = value->get<std::int64_t>();
      return;
    }
    WrongKind(key, "a 64-bit integer");
  }
}

// Reads through the 64-bit overload and then narrows. Starting from the field's own value keeps it
// when the member is missing. 2147483647 passes, while 2147483648 throws instead of wrapping to a
// negative number.
void Read(const engine::Json& object, const char* key, std::int32_t& field) {
  std::int64_t wide = field;
  Read(object, key, wide);
  if (wide < std::numeric_limits<std::int32_t>::min() || wide > std::numeric_limits<std::int32_t>::max()) {
    WrongKind(key, "a 32-bit integer");
  }
  field = static_cast<std::int32_t>(wide);
}

// Copies any kind of value unchecked. Unlike the other overloads it does not skip null: an
// explicit null replaces the field's value, and only a missing member leaves it alone.
void Read(const engine::Json& object, const char* key, engine::Json& field) {
  auto found = object.find(key);
  if (found != object.end()) field = *found;
}

}  // namespace response_fields

using response_fields::BeginObject;
using response_fields::Read;

// As in the other readers below, members are read one after another, so a throw leaves the earlier
// ones already set. Start resets the record before each read, so a resend does not inherit them.
void ReadData(const engine::Json& json, AuthResponseData& d) {
  if (!BeginObject(json, "data")) return;
  Read(json, "token", d.token);
  Read(json, "user_id", d.user_id);
  Read(json, "display_name", d.display_name);
  Read(json, "expires_at", d.expires_at);
  Read(json, "expires_in", d.expires_in);
  Read(json, "is_new_user", d.is_new_user);
}

void ReadData(const engine::Json& json, RechargeCreateResponseData& d) {
  if (!BeginObject(json, "data")) return;
  Read(json, "order_no", d.order_no);
}

void ReadData(const engine::Json& json, RechargeSubmitResponseData& d) {
  if (!BeginObject(json, "data")) return;
  Read(json, "verified", d.verified);
  Read(json, "status", d.status);
  Read(json, "is_first_purchase", d.is_first_purchase);
  Read(json, "reward", d.reward);
}

void ReadData(const engine::Json& json, RechargeRecoverResponseData& d) {
  if (!BeginObject(json, "data")) return;
  Read(json, "verified", d.verified);
  Read(json, "order_no", d.order_no);
  Read(json, "status", d.status);
  Read(json, "is_first_purchase", d.is_first_purchase);
  Read(json, "recovery_mode", d.recovery_mode);
  Read(json, "reward", d.reward);
}

// Each C++ type picks its Read overload, so changing a field's type in the record also changes
// which JSON kinds are accepted here.
void ReadData(const engine::Json& json, RechargeQueryResponseData& d) {
  if (!BeginObject(json, "data")) return;
  Read(json, "verified", d.verified);
  Read(json, "status", d.status);
  Read(json, "is_first_purchase", d.is_first_purchase);
  Read(json, "grant_status", d.grant_status);
  Read(json, "acknowledgement_state", d.acknowledgement_state);
  Read(json, "consumption_state", d.consumption_state);
  Read(json, "can_retry", d.can_retry);
  Read(json, "reward", d.reward);
}

// A reply with null data is not an error: the call succeeds with the record's default value, which
// callers must tell apart from a stored save.
void ReadData(const engine::Json& json, CloudSaveLoadData& d) {
  if (!BeginObject(json, "data")) return;
  Read(json, "value", d.value);
  Read(json, "updated_at", d.updated_at);
}

void ReadData(const engine::Json& json, RedeemResponseData& d) {
  if (!BeginObject(json, "data")) return;
  Read(json, "reward", d.reward);
}

}  // namespace game
