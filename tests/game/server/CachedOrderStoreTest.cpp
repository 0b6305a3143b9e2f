/*
 * Pins down the JSON form of the order cache. A store with its members filled is written and
 * compared with a fixed text, then that text is read and written again, so a slip on either side
 * shows. The last test checks that values of the wrong kind are refused.
 */
#include "game/server/CachedOrderStore.h"

#include <gtest/gtest.h>

namespace {

using game::CachedOrderStore;

// Every member set away from its default, so a member the writer or the reader drops shows.
CachedOrderStore FullCache() {
  CachedOrderStore cache;
  cache.createdOrders.push_back({"VO-1", "small", "coins_small", "Consumable", 3, 1, 1700000001});
  // The members are given by position, and their order differs between the records: a created
  // order has the slot before the recharge type, a pending purchase has the recharge type (2)
  // before the slot (4).
  cache.pendingPurchases.push_back(
      {"VO-2", "big", "coins_big", 2, 4, "tok", "GPA.1", "PURCHASED", "trace-1", true, 5, 1700000002});
  cache.completedPurchases.push_back({"VO-3", "tok-3", 1700000003});
  return cache;
}

// The cache already on players' devices is read with these keys, in this order.
constexpr const char* kFullCacheText =
    R"({"createdOrders":[{"orderNo":"VO-1","productKey":"small","productId":"coins_small",)"
    R"("productKind":"Consumable","slotId":3,"rechargeType":1,"createdAt":1700000001}],)"
    R"("pendingPurchases":[{"orderNo":"VO-2","productKey":"big","productId":"coins_big",)"
    R"("rechargeType":2,"slotId":4,"purchaseToken":"tok","orderId":"GPA.1","purchaseState":"PURCHASED",)"
    R"("clientTraceId":"trace-1","recoverTried":true,"retryCount":5,"updatedAt":1700000002}],)"
    R"("completedPurchases":[{"orderNo":"VO-3","purchaseToken":"tok-3","completedAt":1700000003}]})";

TEST(CachedOrderStoreTest, WritesEveryMemberUnderItsKeyAndReadsItBack) {
  // Compares the whole text, so a renamed key or a changed order fails too, not only a wrong
  // value.
  EXPECT_EQ(engine::WriteCompact(game::ToJson(FullCache())), kFullCacheText);

  CachedOrderStore read;
  game::ReadData(engine::ReadJson(kFullCacheText), read);
  EXPECT_EQ(engine::WriteCompact(game::ToJson(read)), kFullCacheText);
  EXPECT_EQ(read.pendingPurchases.at(0).clientTraceId, "trace-1");
  EXPECT_TRUE(read.pendingPurchases.at(0).recoverTried);
}

TEST(CachedOrderStoreTest, RefusesARecordOfTheWrongKind) {
  const char* const texts[] = {
      R"({"createdOrders":[7]})",
      R"({"pendingPurchases":[{"retryCount":"5"}]})",
      R"({"completedPurchases":[{"completedAt":true}]})",
  };
  // One wrong kind for each list: a number where an object belongs, the text "5" for a count and a
  // boolean for a time. Reading must throw instead of converting them.
  for (const char* text : texts) {
    CachedOrderStore read;
    EXPECT_THROW(game::ReadData(engine::ReadJson(text), read), engine::JsonError) << text;
  }
}

}  // namespace
