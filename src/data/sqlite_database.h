#pragma once
// A SQLite database file opened for reading only.

#include <memory>
#include <string>

#include "data/database.h"

struct sqlite3;

namespace bevaro {

class SqliteDatabase : public Database {
 public:
  /// Opens an existing file (a file-system path, not converted) read-only;
  /// throws Error naming the file when it is missing or is not a database.
  explicit SqliteDatabase(const std::string& path);
  ~SqliteDatabase() override;

  std::unique_ptr<Query> Prepare(const std::string& sql, const std::string& dataSetName) override;

 private:
  struct Close {
    void operator()(sqlite3* db) const;
  };
  std::unique_ptr<sqlite3, Close> m_db;
  std::string m_path;
};

}  // namespace bevaro
