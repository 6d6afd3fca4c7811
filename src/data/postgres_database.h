#pragma once
// A PostgreSQL database reached through a libpq connection string. The session
// is read-only, and each dataset reads its query through a server cursor, a
// window of rows at a time.

#include <memory>
#include <string>

#include "data/database.h"

struct pg_conn;

namespace bevaro {

class PostgresDatabase : public Database {
 public:
  /// Connects; throws Error with the server's reason (never the connection
  /// string itself, which may hold a password).
  explicit PostgresDatabase(const std::string& connection);
  ~PostgresDatabase() override;

  std::unique_ptr<Query> Prepare(const std::string& sql, const std::string& dataSetName) override;

 private:
  struct Finish {
    void operator()(pg_conn* c) const;
  };
  std::unique_ptr<pg_conn, Finish> m_conn;
};

}  // namespace bevaro
