#include "game/server/CachedOrderStore.h"

#include "game/server/GameServerTypes.h"

namespace game {
namespace {

using response_fields::Read;

engine::Json ToJson(const CachedCreatedOrder& order) {
  return {{"orderNo", order.orderNo},         {"productKey", order.productKey}, {"productId", order.productId},
          {"productKind", order.productKind}, {"slotId", order.slotId},         {"rechargeType", order.rechargeType},
          {"createdAt", order.createdAt}};
}

engine::Json ToJson(const CachedPendingPurchase& p) {
  return {{"orderNo", p.orderNo},
          {"productKey", p.productKey},
          {"productId", p.productId},
          {"rechargeType", p.rechargeType},
          {"slotId", p.slotId},
          {"purchaseToken", p.purchaseToken},
          {"orderId", p.orderId},
          {"purchaseState", p.purchaseState},
          {"clientTraceId", p.clientTraceId},
          {"recoverTried", p.recoverTried},
          {"retryCount", p.retryCount},
          {"updatedAt", p.updatedAt}};
}

engine::Json ToJson(const CompletedPurchaseRecord& record) {
  return {{"orderNo", record.orderNo}, {"purchaseToken", record.purchaseToken}, {"completedAt", record.completedAt}};
}

void ReadData(const engine::Json& json, CachedCreatedOrder& order) {
  if (!response_fields::BeginObject(json, "createdOrders")) return;
  Read(json, "orderNo", order.orderNo);
  Read(json, "productKey", order.productKey);
  Read(json, "productId", order.productId);
  Read(json, "productKind", order.productKind);
  Read(json, "slotId", order.slotId);
  Read(json, "rechargeType", order.rechargeType);
  Read(json, "createdAt", order.createdAt);
}

void ReadData(const engine::Json& json, CachedPendingPurchase& p) {
  if (!response_fields::BeginObject(json, "pendingPurchases")) return;
  Read(json, "orderNo", p.orderNo);
  Read(json, "productKey", p.productKey);
  Read(json, "productId", p.productId);
  Read(json, "rechargeType", p.rechargeType);
  Read(json, "slotId", p.slotId);
  Read(json, "purchaseToken", p.purchaseToken);
  Read(json, "orderId", p.orderId);
  Read(json, "purchaseState", p.purchaseState);
  Read(json, "clientTraceId", p.clientTraceId);
  Read(json, "recoverTried", p.recoverTried);
  Read(json, "retryCount", p.retryCount);
  Read(json, "updatedAt", p.updatedAt);
}

void ReadData(const engine::Json& json, CompletedPurchaseRecord& record) {
  if (!response_fields::BeginObject(json, "completedPurchases")) return;
  Read(json, "orderNo", record.orderNo);
  Read(json, "purchaseToken", record.purchaseToken);
  Read(json, "completedAt", record.completedAt);
}

template <typename T>
engine::Json ListToJson(const std::vector<T>& list) {
  engine::Json array = engine::Json::array();
  for (const T& element : list) array.push_back(ToJson(element));
  return array;
}

template <typename T>
void ReadList(const engine::Json& json, const char* key, std::vector<T>& list) {
  list.clear();
  auto found = json.find(key);
  if (found == json.end() || found->is_null()) return;
  if (!found->is_array()) throw engine::JsonError("MEMBER_TYPE", key);
  for (const engine::Json& element : *found) {
    T value;
    ReadData(element, value);
    list.push_back(std::move(value));
  }
}

}  // namespace

engine::Json ToJson(const CachedOrderStore& store) {
  return {{"createdOrders", ListToJson(store.createdOrders)},
          {"pendingPurchases", ListToJson(store.pendingPurchases)},
          {"completedPurchases", ListToJson(store.completedPurchases)}};
}

void ReadData(const engine::Json& json, CachedOrderStore& store) {
  if (!json.is_object()) throw engine::JsonError("OBJECT_REQUIRED", "order cache");
  ReadList(json, "createdOrders", store.createdOrders);
  ReadList(json, "pendingPurchases", store.pendingPurchases);
  ReadList(json, "completedPurchases", store.completedPurchases);
}

}  // namespace game
