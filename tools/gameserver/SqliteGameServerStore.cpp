/*
 * Stores users, sessions, orders, cloud records and gift codes in SQLite tables over one shared
 * connection. The constructor opens the file and applies the schema, so the tables exist before
 * any other method runs. A typical method takes the mutex, prepares a Statement from fixed SQL,
 * binds values by position, and steps it to write or to copy a row into a record. Statements are
 * declared after the lock, so they are finalised before another thread gets the connection. Gift
 * code redemption is the one operation that wraps several statements in an explicit transaction.
 */
#include "tools/gameserver/SqliteGameServerStore.h"

#include <sqlite3.h>

#include <stdexcept>

#include "engine/crypto/Guid.h"

namespace gameserver {
namespace {

// One prepared statement, finalised when it goes out of scope.
class Statement {
 public:
  // A failed prepare leaves statement_ null, so throwing here leaks nothing even though the
  // destructor will not run.
  Statement(sqlite3* db, const char* sql) : db_(db) {
    if (sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr) != SQLITE_OK) Fail("prepare");
  }
  // Also ends a read that stopped on a row, as the single-row lookups do.
  ~Statement() { sqlite3_finalize(statement_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Parameter indexes start at 1. SQLITE_TRANSIENT makes SQLite copy the text during the call, so
  // the argument may be a temporary.
  Statement& Bind(int index, const std::string& text) {
    if (sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) != SQLITE_OK) {
      Fail("bind");
    }
    return *this;
  }
  Statement& Bind(int index, std::int64_t value) {
    if (sqlite3_bind_int64(statement_, index, value) != SQLITE_OK) Fail("bind");
    return *this;
  }
  // True while a row is available.
  bool Step() {
    // Anything but a row or normal completion throws, including a database still locked when the
    // busy timeout runs out.
    const int rc = sqlite3_step(statement_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    Fail("step");
  }
  void Run() {
    while (Step()) {
    }
  }
  // Columns count from 0, unlike Bind. SQL NULL becomes an empty string. The text is copied
  // because SQLite's pointer dies with the next step or finalise, and the byte count is asked for
  // after the text so that it describes the UTF-8 form.
  [[nodiscard]] std::string Text(int column) const {
    const auto* text = sqlite3_column_text(statement_, column);
    return text == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(text),
                                                         static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)));
  }
  [[nodiscard]] std::int64_t Int(int column) const { return sqlite3_column_int64(statement_, column); }

 private:
  // The message comes from the connection's latest error, so this must run before any other call
  // on db_.
  [[noreturn]] void Fail(const char* what) const {
    throw std::runtime_error(std::string("game server store: ") + what + " failed: " + sqlite3_errmsg(db_));
  }

  sqlite3* db_;
  sqlite3_stmt* statement_ = nullptr;
};

// Runs at every open; IF NOT EXISTS leaves existing tables as they are, so a column added here
// does not reach a database file that already has the table. The key of redemptions limits each
// player to one redemption per code. The token index is not unique because orders without a
// receipt share the empty token.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS users (
  user_id TEXT PRIMARY KEY, google_subject TEXT NOT NULL UNIQUE, display_name TEXT NOT NULL,
  accepted_policy_set_id TEXT NOT NULL DEFAULT '', created_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS sessions (
  token_hash TEXT PRIMARY KEY, user_id TEXT NOT NULL, expires_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS orders (
  order_no TEXT PRIMARY KEY, user_id TEXT NOT NULL, product_id TEXT NOT NULL, status TEXT NOT NULL,
  purchase_token TEXT NOT NULL DEFAULT '', store_order_id TEXT NOT NULL DEFAULT '',
  first_purchase INTEGER NOT NULL DEFAULT 0, created_at INTEGER NOT NULL, paid_at INTEGER NOT NULL DEFAULT 0);
CREATE INDEX IF NOT EXISTS orders_by_token ON orders (purchase_token);
CREATE TABLE IF NOT EXISTS cloud_records (
  user_id TEXT NOT NULL, record_key TEXT NOT NULL, value TEXT NOT NULL, updated_at TEXT NOT NULL,
  PRIMARY KEY (user_id, record_key));
CREATE TABLE IF NOT EXISTS gift_codes (
  code TEXT PRIMARY KEY, reward TEXT NOT NULL, max_uses INTEGER NOT NULL, used INTEGER NOT NULL DEFAULT 0,
  expires_at INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS redemptions (
  code TEXT NOT NULL, user_id TEXT NOT NULL, redeemed_at INTEGER NOT NULL, PRIMARY KEY (code, user_id));
)sql";

// The column order is fixed by the indexes 0 to 8 read in FindOrderWhere; change both together.
// The trailing space separates the appended WHERE clause.
constexpr const char* kOrderColumns =
    "SELECT order_no, user_id, product_id, status, purchase_token, store_order_id, first_purchase, created_at, "
    "paid_at FROM orders ";

}  // namespace

SqliteGameServerStore::SqliteGameServerStore(const std::filesystem::path& dataFolder) {
  const std::string file = (dataFolder / kFileName).string();
  // Creates the file when absent but not its folder, which must exist already.
  if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                      nullptr) != SQLITE_OK) {
    // A failed open usually still yields a handle, which has to be closed here since the
    // destructor does not run. The message is copied first because it belongs to that handle.
    const std::string message = db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    throw std::runtime_error("game server store: cannot open " + file + ": " + message);
  }
  sqlite3_busy_timeout(db_, 5000);
  // In WAL mode with NORMAL syncing, a power cut may lose the latest commits but does not corrupt
  // the database.
  Execute("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;");
  Execute(kSchema);
}

SqliteGameServerStore::~SqliteGameServerStore() { sqlite3_close(db_); }

// Takes no lock, because RedeemGiftCode calls it with the mutex already held. The error text is
// allocated by SQLite, so it is copied and then freed before the throw.
void SqliteGameServerStore::Execute(const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    const std::string message = error != nullptr ? error : "unknown error";
    sqlite3_free(error);
    throw std::runtime_error("game server store: " + message);
  }
}

// Lookup and insert share one hold of the lock, so two threads signing in with the same new
// subject cannot both insert. Against another process, the UNIQUE constraint makes the second
// insert throw.
UserRecord SqliteGameServerStore::FindOrCreateUser(const std::string& googleSubject, const std::string& displayName,
                                                   std::int64_t now, bool& created) {
  std::lock_guard lock(mutex_);
  created = false;
  {
    Statement find(db_, "SELECT user_id, display_name, accepted_policy_set_id FROM users WHERE google_subject = ?");
    find.Bind(1, googleSubject);
    if (find.Step()) {
      UserRecord user{find.Text(0), find.Text(1), find.Text(2)};
      // An empty incoming name keeps the stored one; a different non-empty name replaces it.
      if (!displayName.empty() && displayName != user.displayName) {
        Statement rename(db_, "UPDATE users SET display_name = ? WHERE user_id = ?");
        rename.Bind(1, displayName).Bind(2, user.userId).Run();
        user.displayName = displayName;
      }
      return user;
    }
  }
  // The id is "u_" plus up to 16 characters of the GUID. Should two ids collide, the primary key
  // makes the insert throw and no user is overwritten.
  UserRecord user{"u_" + engine::NewGuidHex().substr(0, 16), displayName, ""};
  Statement insert(db_, "INSERT INTO users (user_id, google_subject, display_name, created_at) VALUES (?, ?, ?, ?)");
  insert.Bind(1, user.userId).Bind(2, googleSubject).Bind(3, displayName).Bind(4, now).Run();
  created = true;
  return user;
}

// An unknown user id matches no row and passes without an error.
void SqliteGameServerStore::SetAcceptedPolicy(const std::string& userId, const std::string& policySetId) {
  std::lock_guard lock(mutex_);
  Statement update(db_, "UPDATE users SET accepted_policy_set_id = ? WHERE user_id = ?");
  update.Bind(1, policySetId).Bind(2, userId).Run();
}

void SqliteGameServerStore::PutSession(const std::string& tokenHash, const SessionRecord& session) {
  std::lock_guard lock(mutex_);
  Statement insert(db_, "INSERT OR REPLACE INTO sessions (token_hash, user_id, expires_at) VALUES (?, ?, ?)");
  insert.Bind(1, tokenHash).Bind(2, session.userId).Bind(3, session.expiresAt).Run();
}

// Expiry is not checked here: a session past its expiresAt is returned like any other, and the
// caller has to compare the time.
std::optional<SessionRecord> SqliteGameServerStore::FindSession(const std::string& tokenHash) {
  std::lock_guard lock(mutex_);
  Statement find(db_, "SELECT user_id, expires_at FROM sessions WHERE token_hash = ?");
  find.Bind(1, tokenHash);
  if (!find.Step()) return std::nullopt;
  return SessionRecord{find.Text(0), find.Int(1)};
}

// Replaces the whole row, so the caller must pass a complete record. Marking an order paid with a
// fresh record, for instance, would reset createdAt to 0; start from the one FindOrder returned.
void SqliteGameServerStore::PutOrder(const OrderRecord& o) {
  std::lock_guard lock(mutex_);
  Statement put(db_,
                "INSERT OR REPLACE INTO orders (order_no, user_id, product_id, status, purchase_token, store_order_id, "
                "first_purchase, created_at, paid_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
  put.Bind(1, o.orderNo).Bind(2, o.userId).Bind(3, o.productId).Bind(4, o.status).Bind(5, o.purchaseToken);
  put.Bind(6, o.storeOrderId).Bind(7, std::int64_t{o.firstPurchase ? 1 : 0}).Bind(8, o.createdAt).Bind(9, o.paidAt);
  put.Run();
}

// The clause becomes part of the SQL, so it must be fixed text with exactly one placeholder;
// outside input goes in through value. The lock is taken here, so the two public lookups must not
// take it themselves.
std::optional<OrderRecord> SqliteGameServerStore::FindOrderWhere(const char* where, const std::string& value) {
  std::lock_guard lock(mutex_);
  Statement find(db_, (std::string(kOrderColumns) + where).c_str());
  find.Bind(1, value);
  if (!find.Step()) return std::nullopt;
  return OrderRecord{find.Text(0), find.Text(1), find.Text(2), find.Text(3), find.Text(4),
                     find.Text(5), find.Int(6) != 0, find.Int(7), find.Int(8)};
}

std::optional<OrderRecord> SqliteGameServerStore::FindOrder(const std::string& orderNo) {
  return FindOrderWhere("WHERE order_no = ?", orderNo);
}

std::optional<OrderRecord> SqliteGameServerStore::FindOrderByPurchaseToken(const std::string& purchaseToken) {
  // Orders without a receipt store an empty token, so searching for one would return some
  // unrelated unpaid order.
  if (purchaseToken.empty()) return std::nullopt;
  return FindOrderWhere("WHERE purchase_token = ? LIMIT 1", purchaseToken);
}

std::int64_t SqliteGameServerStore::CountPaidOrders(const std::string& userId) {
  std::lock_guard lock(mutex_);
  Statement count(db_, "SELECT COUNT(*) FROM orders WHERE user_id = ? AND status = 'paid'");
  count.Bind(1, userId);
  return count.Step() ? count.Int(0) : 0;
}

void SqliteGameServerStore::PutCloudRecord(const std::string& userId, const std::string& key, const CloudRecord& r) {
  std::lock_guard lock(mutex_);
  Statement put(db_,
                "INSERT OR REPLACE INTO cloud_records (user_id, record_key, value, updated_at) VALUES (?, ?, ?, ?)");
  put.Bind(1, userId).Bind(2, key).Bind(3, r.value).Bind(4, r.updatedAt).Run();
}

std::optional<CloudRecord> SqliteGameServerStore::FindCloudRecord(const std::string& userId, const std::string& key) {
  std::lock_guard lock(mutex_);
  Statement find(db_, "SELECT value, updated_at FROM cloud_records WHERE user_id = ? AND record_key = ?");
  find.Bind(1, userId).Bind(2, key);
  if (!find.Step()) return std::nullopt;
  return CloudRecord{find.Text(0), find.Text(1)};
}

// Updates in place instead of using INSERT OR REPLACE, which would reset the used count to 0. A
// code used 4 times and reloaded with max_uses 5 has one use left.
void SqliteGameServerStore::PutGiftCode(const GiftCodeRecord& g) {
  std::lock_guard lock(mutex_);
  Statement put(db_,
                "INSERT INTO gift_codes (code, reward, max_uses, expires_at) VALUES (?, ?, ?, ?) "
                "ON CONFLICT(code) DO UPDATE SET reward = excluded.reward, max_uses = excluded.max_uses, "
                "expires_at = excluded.expires_at");
  put.Bind(1, g.code).Bind(2, g.rewardJson).Bind(3, g.maxUses).Bind(4, g.expiresAt).Run();
}

RedeemOutcome SqliteGameServerStore::RedeemGiftCode(const std::string& code, const std::string& userId,
                                                    std::int64_t now, std::string& reward) {
  std::lock_guard lock(mutex_);
  // Takes the write lock before reading, so no other connection can change the used count between
  // the check and the update. It stands outside the try because a failed BEGIN leaves nothing to
  // roll back.
  Execute("BEGIN IMMEDIATE");
  try {
    RedeemOutcome outcome = RedeemOutcome::Redeemed;
    Statement find(db_, "SELECT reward, max_uses, used, expires_at FROM gift_codes WHERE code = ?");
    find.Bind(1, code);
    if (!find.Step()) {
      outcome = RedeemOutcome::UnknownCode;
    } else if (find.Int(3) > 0 && find.Int(3) <= now) {
      // The expiry second itself is already too late: with expires_at 1000, a call at 999 passes
      // and one at 1000 does not. A value of 0 skips the test.
      outcome = RedeemOutcome::Expired;
    } else {
      // Checked before the use limit, so a player repeating a code with max_uses 1 gets
      // AlreadyRedeemed and not Exhausted.
      Statement already(db_, "SELECT 1 FROM redemptions WHERE code = ? AND user_id = ?");
      already.Bind(1, code).Bind(2, userId);
      if (already.Step()) {
        outcome = RedeemOutcome::AlreadyRedeemed;
      } else if (find.Int(2) >= find.Int(1)) {
        outcome = RedeemOutcome::Exhausted;
      } else {
        // The count and the redemption row commit together or not at all. The other outcomes leave
        // reward untouched, so callers should go by the returned outcome.
        reward = find.Text(0);
        Statement use(db_, "UPDATE gift_codes SET used = used + 1 WHERE code = ?");
        use.Bind(1, code).Run();
        Statement record(db_, "INSERT INTO redemptions (code, user_id, redeemed_at) VALUES (?, ?, ?)");
        record.Bind(1, code).Bind(2, userId).Bind(3, now).Run();
      }
    }
    // Refusals reach this too; it ends their transaction, which changed nothing.
    Execute("COMMIT");
    return outcome;
  } catch (...) {
    // Calls SQLite directly because Execute could throw and hide the original error. Without the
    // rollback the connection would stay inside the transaction and the next BEGIN would fail.
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

}  // namespace gameserver
