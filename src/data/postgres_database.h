#pragma once
// A PostgreSQL database reached through a libpq connection string. The session
// is read-only, and each dataset reads its query through a server cursor, a
// window of rows at a time.

#include <memory>
#include <optional>
#include <string>

#include "data/database.h"

struct pg_conn;

namespace bevaro {

/// How long to wait for a server, in seconds. Unset: the connection string's
/// own setting, else 10 s to connect, a dead peer noticed within 60 s and no
/// limit for a statement. Set here, a value wins over the connection string.
struct PostgresLimits {
  std::optional<int> ConnectTimeout;
  std::optional<int> DeadPeerTimeout;
  std::optional<double> StatementTimeout;  // 0: none
};

class PostgresDatabase : public Database {
 public:
  /// Connects; throws Error with the server's reason (never the connection
  /// string itself, which may hold a password).
  explicit PostgresDatabase(const std::string& connection, const PostgresLimits& limits = {});
  ~PostgresDatabase() override;

  std::unique_ptr<Query> Prepare(const std::string& sql, const std::string& dataSetName) override;

  class Session;

 private:
  std::unique_ptr<Session> m_session;
};

}  // namespace bevaro
