/*
 * Declares the SQLite implementation of GameServerStore, with sqlite3 only forward-declared so
 * that includers do not need the SQLite header. The constructor opens the connection and the
 * destructor closes it, while the public methods share it under one mutex. The object must
 * therefore outlive every call made from request threads.
 */
#pragma once

#include <filesystem>
#include <mutex>

#include "tools/gameserver/GameServerStore.h"

struct sqlite3;

namespace gameserver {

// The store in one SQLite file ("gameserver.sqlite3" in the data folder), one connection
// serialised by a lock.
class SqliteGameServerStore : public GameServerStore {
 public:
  static constexpr const char* kFileName = "gameserver.sqlite3";

  explicit SqliteGameServerStore(const std::filesystem::path& dataFolder);
  ~SqliteGameServerStore() override;
  // Not copyable, since two objects would close the same connection.
  SqliteGameServerStore(const SqliteGameServerStore&) = delete;
  SqliteGameServerStore& operator=(const SqliteGameServerStore&) = delete;

  UserRecord FindOrCreateUser(const std::string& googleSubject, const std::string& displayName, std::int64_t now,
                              bool& created) override;
  void SetAcceptedPolicy(const std::string& userId, const std::string& policySetId) override;
  void PutSession(const std::string& tokenHash, const SessionRecord& session) override;
  std::optional<SessionRecord> FindSession(const std::string& tokenHash) override;
  void PutOrder(const OrderRecord& order) override;
  std::optional<OrderRecord> FindOrder(const std::string& orderNo) override;
  std::optional<OrderRecord> FindOrderByPurchaseToken(const std::string& purchaseToken) override;
  std::int64_t CountPaidOrders(const std::string& userId) override;
  void PutCloudRecord(const std::string& userId, const std::string& key, const CloudRecord& record) override;
  std::optional<CloudRecord> FindCloudRecord(const std::string& userId, const std::string& key) override;
  void PutGiftCode(const GiftCodeRecord& giftCode) override;
  RedeemOutcome RedeemGiftCode(const std::string& code, const std::string& userId, std::int64_t now,
                               std::string& reward) override;

 private:
  // Expects the caller to hold mutex_, except in the constructor, where no other thread can have
  // the object yet.
  void Execute(const char* sql);
  // Locks mutex_ itself; the first argument is only the clause that follows the shared SELECT.
  std::optional<OrderRecord> FindOrderWhere(const char* sql, const std::string& value);

  // Not recursive, so a method holding it must not call another that locks.
  std::mutex mutex_;
  sqlite3* db_ = nullptr;
};

}  // namespace gameserver
