#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace gameserver {

struct UserRecord {
  std::string userId;
  std::string displayName;
  std::string acceptedPolicySetId;  // "" until the player agrees to a document set
};

struct SessionRecord {
  std::string userId;
  std::int64_t expiresAt = 0;  // Unix seconds
};

struct OrderRecord {
  std::string orderNo;
  std::string userId;
  std::string productId;
  std::string status;         // "created" or "paid"
  std::string purchaseToken;  // "" until a receipt is accepted
  std::string storeOrderId;
  bool firstPurchase = false;
  std::int64_t createdAt = 0;
  std::int64_t paidAt = 0;
};

struct CloudRecord {
  std::string value;
  std::string updatedAt;  // ISO 8601 UTC
};

struct GiftCodeRecord {
  std::string code;
  std::string rewardJson;  // the reward object sent with a redemption
  std::int64_t maxUses = 1;  // across all players
  std::int64_t expiresAt = 0;  // Unix seconds; 0 never expires
};

enum class RedeemOutcome { Redeemed, UnknownCode, Expired, Exhausted, AlreadyRedeemed };

// Everything the reference server keeps. One narrow interface so the embedded database can
// be replaced; every method is safe to call from several request threads at once and
// throws std::runtime_error when the store itself fails.
class GameServerStore {
 public:
  virtual ~GameServerStore() = default;

  // The player of a Google subject, created on first sight (`created` says so).
  virtual UserRecord FindOrCreateUser(const std::string& googleSubject, const std::string& displayName,
                                      std::int64_t now, bool& created) = 0;
  virtual void SetAcceptedPolicy(const std::string& userId, const std::string& policySetId) = 0;

  // Sessions are kept by the SHA-256 of their bearer token, never the token itself.
  virtual void PutSession(const std::string& tokenHash, const SessionRecord& session) = 0;
  virtual std::optional<SessionRecord> FindSession(const std::string& tokenHash) = 0;

  virtual void PutOrder(const OrderRecord& order) = 0;  // inserts or replaces by order number
  virtual std::optional<OrderRecord> FindOrder(const std::string& orderNo) = 0;
  virtual std::optional<OrderRecord> FindOrderByPurchaseToken(const std::string& purchaseToken) = 0;
  virtual std::int64_t CountPaidOrders(const std::string& userId) = 0;

  virtual void PutCloudRecord(const std::string& userId, const std::string& key, const CloudRecord& record) = 0;
  virtual std::optional<CloudRecord> FindCloudRecord(const std::string& userId, const std::string& key) = 0;

  virtual void PutGiftCode(const GiftCodeRecord& giftCode) = 0;
  // Checks and records one redemption in one step; `reward` is set when redeemed.
  virtual RedeemOutcome RedeemGiftCode(const std::string& code, const std::string& userId, std::int64_t now,
                                       std::string& reward) = 0;
};

}  // namespace gameserver
