#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/json/StrictJson.h"

namespace game {

// Request bodies: written as compact JSON, members in declaration order, an absent string
// as null.
using OptionalText = std::optional<std::string>;

struct GoogleAuthRequest {
  OptionalText id_token;
  OptionalText nonce;
  OptionalText display_name;
  bool accepted_terms = false;
};
struct RechargeCreateRequest {
  OptionalText product_id;
};
struct RechargeSubmitRequest {
  OptionalText order_no;
  OptionalText product_id;
  OptionalText purchase_token;
  OptionalText order_id;
};
struct RechargeRecoverRequest {
  OptionalText product_id;
  OptionalText purchase_token;
  OptionalText order_id;
  OptionalText client_trace_id;
};
struct CloudSaveRequest {
  OptionalText key;
  OptionalText value;
};
struct RedeemRequest {
  OptionalText code;
};

[[nodiscard]] engine::Json ToJson(const GoogleAuthRequest& request);
[[nodiscard]] engine::Json ToJson(const RechargeCreateRequest& request);
[[nodiscard]] engine::Json ToJson(const RechargeSubmitRequest& request);
[[nodiscard]] engine::Json ToJson(const RechargeRecoverRequest& request);
[[nodiscard]] engine::Json ToJson(const CloudSaveRequest& request);
[[nodiscard]] engine::Json ToJson(const RedeemRequest& request);

// Response data, read by member name: a missing or null member keeps its default, a
// member of the wrong kind is refused (engine::JsonError).
struct AuthResponseData {
  std::string token;
  std::string user_id;
  std::string display_name;
  std::int64_t expires_at = 0;
  std::int32_t expires_in = 0;
  bool is_new_user = false;
};
struct RechargeCreateResponseData {
  std::string order_no;
};
struct RechargeSubmitResponseData {
  bool verified = false;
  std::string status;
  bool is_first_purchase = false;
  engine::Json reward;  // free-form, read by the reward service
};
struct RechargeRecoverResponseData {
  bool verified = false;
  std::string order_no;
  std::string status;
  bool is_first_purchase = false;
  bool recovery_mode = false;
  engine::Json reward;
};
struct RechargeQueryResponseData {
  bool verified = false;
  std::string status;
  bool is_first_purchase = false;
  std::string grant_status;
  std::int32_t acknowledgement_state = 0;
  std::int32_t consumption_state = 0;
  bool can_retry = false;
  engine::Json reward;
};
struct CloudSaveLoadData {
  std::string value;
  std::string updated_at;
};
struct RedeemResponseData {
  engine::Json reward;
  bool locallyHandled = false;  // set by the client, never read from the server
};
// The data of calls whose answer carries nothing the client reads.
struct IgnoredResponseData {};

void ReadData(const engine::Json& json, AuthResponseData& data);
void ReadData(const engine::Json& json, RechargeCreateResponseData& data);
void ReadData(const engine::Json& json, RechargeSubmitResponseData& data);
void ReadData(const engine::Json& json, RechargeRecoverResponseData& data);
void ReadData(const engine::Json& json, RechargeQueryResponseData& data);
void ReadData(const engine::Json& json, CloudSaveLoadData& data);
void ReadData(const engine::Json& json, RedeemResponseData& data);
inline void ReadData(const engine::Json&, IgnoredResponseData&) {}

// Field readers shared by the data types: absent or null keeps the field.
namespace response_fields {
void Read(const engine::Json& object, const char* key, std::string& field);
void Read(const engine::Json& object, const char* key, std::optional<std::string>& field);
void Read(const engine::Json& object, const char* key, bool& field);
void Read(const engine::Json& object, const char* key, std::int32_t& field);
void Read(const engine::Json& object, const char* key, std::int64_t& field);
void Read(const engine::Json& object, const char* key, engine::Json& field);
// "OBJECT_REQUIRED" unless `json` is an object (null is accepted and reads nothing).
[[nodiscard]] bool BeginObject(const engine::Json& json, const char* what);
}  // namespace response_fields

}  // namespace game
