#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json/StrictJson.h"
#include "engine/storage/Preferences.h"

namespace game {

// An order the server created whose store purchase has not been seen paid yet.
struct CachedCreatedOrder {
  std::string orderNo;
  std::string productKey;
  std::string productId;
  std::string productKind;  // "Consumable" or "NonConsumable"
  std::int32_t slotId = 0;
  std::int32_t rechargeType = 0;
  std::int64_t createdAt = 0;  // Unix seconds
};

// A store purchase that was paid but whose credit is not confirmed yet.
struct CachedPendingPurchase {
  std::string orderNo;
  std::string productKey;
  std::string productId;
  std::int32_t rechargeType = 0;
  std::int32_t slotId = 0;
  std::string purchaseToken;  // a credential: never logged
  std::string orderId;
  std::string purchaseState;
  std::string clientTraceId;
  bool recoverTried = false;
  std::int32_t retryCount = 0;
  std::int64_t updatedAt = 0;
};

// A credited purchase; never removed, so a redelivered one is recognised.
struct CompletedPurchaseRecord {
  std::string orderNo;
  std::string purchaseToken;
  std::int64_t completedAt = 0;
};

// The order cache: compact JSON under one preference key, written whole after every change
// (the store's file is replaced atomically, so a process killed mid-write leaves either
// the old or the new cache, never a torn one).
struct CachedOrderStore {
  std::vector<CachedCreatedOrder> createdOrders;
  std::vector<CachedPendingPurchase> pendingPurchases;
  std::vector<CompletedPurchaseRecord> completedPurchases;
};

[[nodiscard]] engine::Json ToJson(const CachedOrderStore& store);
// A missing or null list reads as empty; throws engine::JsonError for a wrong kind.
void ReadData(const engine::Json& json, CachedOrderStore& store);

}  // namespace game
