#pragma once
// Real SQLite files for the tests: each is made fresh in the build folder from
// an SQL script, written through SQLite itself.

#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace bevaro::test {

/// The folder of this test program's databases and descriptions. Each program
/// has its own: tests run in parallel processes, and two of them rewriting one
/// file would find it locked.
inline std::filesystem::path databaseFolder() {
  const auto folder = std::filesystem::path(BEVARO_BINARY_DIR) / "test-databases" / std::to_string(::getpid());
  std::filesystem::create_directories(folder);
  return folder;
}

/// A new database file in databaseFolder() holding what script creates.
inline std::string makeDatabase(const std::string& name, const std::string& script) {
  const std::string path = (databaseFolder() / name).string();
  std::filesystem::remove(path);
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) throw std::runtime_error("cannot create " + path);
  char* error = nullptr;
  const int rc = sqlite3_exec(db, ("BEGIN;" + script + ";COMMIT;").c_str(), nullptr, nullptr, &error);
  std::string message = error ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  if (rc != SQLITE_OK) throw std::runtime_error(message);
  return path;
}

/// Writes text into a file, replacing it.
inline void writeText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

/// Customers 1 to 3 with 2, 0 and 3 orders; order 5 has a Null amount.
inline std::string makeShopDatabase(const std::string& name) {
  return makeDatabase(name, R"(
    CREATE TABLE customers(id INTEGER PRIMARY KEY, name TEXT, city TEXT);
    INSERT INTO customers VALUES (1, 'Rossi', 'Milano'), (2, 'Bianchi', 'Roma'), (3, 'Verdi', 'Bari');
    CREATE TABLE orders(id INTEGER PRIMARY KEY, customer_id INTEGER, day DATE, amount REAL, "Net.Amount" REAL);
    INSERT INTO orders VALUES
      (1, 1, '2026-01-10', 10.5, 8.5), (2, 1, '2026-02-11', 20, 16),
      (3, 3, '2026-03-12', 30, 24), (4, 3, '2026-04-13', 40, 32), (5, 3, '2026-05-14', NULL, NULL);
  )");
}

}  // namespace bevaro::test
