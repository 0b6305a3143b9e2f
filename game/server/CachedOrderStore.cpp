/*
 * Converts the order cache to JSON and back. ToJson and ReadData handle the three lists,
 * ListToJson and ReadList handle one list, and RecordToJson and ReadRecord handle one record. Both
 * directions end in the EachField overload for the record type, which passes each key with its
 * member to a visitor that either writes or reads it. A new record type needs only its own
 * EachField to work with the list functions.
 */
#include "game/server/CachedOrderStore.h"

#include <concepts>
#include <type_traits>
#include <utility>

#include "game/server/GameServerTypes.h"

namespace game {
namespace {

using response_fields::Read;

// Each record's members, in the order they are written. Writing and reading both walk
// this one list, so a key cannot be spelled one way on write and another on read.
template <typename Record, typename Visit>
  requires std::same_as<std::remove_const_t<Record>, CachedCreatedOrder>
void EachField(Record& order, Visit&& visit) {
  // These keys are the stored format: after renaming one, values saved under the old key are no
  // longer looked up.
  visit("orderNo", order.orderNo);
  visit("productKey", order.productKey);
  visit("productId", order.productId);
  visit("productKind", order.productKind);
  visit("slotId", order.slotId);
  visit("rechargeType", order.rechargeType);
  visit("createdAt", order.createdAt);
}

// Removing const before the comparison lets one overload serve both directions: writing passes a
// const record, reading a mutable one. The resulting JSON contains purchaseToken, so it must be
// kept out of logs just like the record.
template <typename Record, typename Visit>
  requires std::same_as<std::remove_const_t<Record>, CachedPendingPurchase>
void EachField(Record& p, Visit&& visit) {
  visit("orderNo", p.orderNo);
  visit("productKey", p.productKey);
  visit("productId", p.productId);
  visit("rechargeType", p.rechargeType);
  visit("slotId", p.slotId);
  visit("purchaseToken", p.purchaseToken);
  visit("orderId", p.orderId);
  visit("purchaseState", p.purchaseState);
  visit("clientTraceId", p.clientTraceId);
  visit("recoverTried", p.recoverTried);
  visit("retryCount", p.retryCount);
  visit("updatedAt", p.updatedAt);
}

template <typename Record, typename Visit>
  requires std::same_as<std::remove_const_t<Record>, CompletedPurchaseRecord>
void EachField(Record& record, Visit&& visit) {
  visit("orderNo", record.orderNo);
  visit("purchaseToken", record.purchaseToken);
  visit("completedAt", record.completedAt);
}

template <typename Record>
engine::Json RecordToJson(const Record& record) {
  engine::Json json = engine::Json::object();
  EachField(record, [&json](const char* key, const auto& value) { json[key] = value; });
  return json;
}

// `list` names the list the record stands in, for the refusal of a record that is not an
// object.
template <typename Record>
void ReadRecord(const engine::Json& json, const char* list, Record& record) {
  // When BeginObject returns false the record keeps its default values, and ReadList still appends
  // it.
  if (!response_fields::BeginObject(json, list)) return;
  EachField(record, [&json](const char* key, auto& field) { Read(json, key, field); });
}

template <typename T>
engine::Json ListToJson(const std::vector<T>& list) {
  // Starting from an explicit array makes an empty list come out as an empty array rather than
  // null.
  engine::Json array = engine::Json::array();
  for (const T& element : list) array.push_back(RecordToJson(element));
  return array;
}

// Replaces the list's contents rather than adding to them. Clearing comes first, so a missing or
// null key leaves the list empty instead of keeping old entries. Any other value that is not an
// array throws, naming the key.
template <typename T>
void ReadList(const engine::Json& json, const char* key, std::vector<T>& list) {
  list.clear();
  auto found = json.find(key);
  if (found == json.end() || found->is_null()) return;
  if (!found->is_array()) throw engine::JsonError("MEMBER_TYPE", key);
  for (const engine::Json& element : *found) {
    // A fresh value for each element keeps fields of the previous record from carrying over into
    // the next.
    T value;
    ReadRecord(element, key, value);
    list.push_back(std::move(value));
  }
}

}  // namespace

engine::Json ToJson(const CachedOrderStore& store) {
  return {{"createdOrders", ListToJson(store.createdOrders)},
          {"pendingPurchases", ListToJson(store.pendingPurchases)},
          {"completedPurchases", ListToJson(store.completedPurchases)}};
}

// Reads straight into the given store, one list after another, with no rollback: if
// pendingPurchases throws, createdOrders has already been replaced and completedPurchases still
// holds its former contents.
void ReadData(const engine::Json& json, CachedOrderStore& store) {
  if (!json.is_object()) throw engine::JsonError("OBJECT_REQUIRED", "order cache");
  ReadList(json, "createdOrders", store.createdOrders);
  ReadList(json, "pendingPurchases", store.pendingPurchases);
  ReadList(json, "completedPurchases", store.completedPurchases);
}

}  // namespace game
