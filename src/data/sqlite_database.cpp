/*
 * Reads a SQLite file through read-only queries. Each query is a single prepared statement whose
 * parameters are all ":name". A query is Run with values bound by position, so values[i] fills the
 * parameter ParamNames()[i]. Rows are then fetched by index through a RowWindow that holds the
 * latest rows; a jump behind the window reruns the statement from the start. Count steps a second
 * statement bound with the values of the last Run, so Run must come first.
 */
#include "data/sqlite_database.h"

#include <sqlite3.h>

#include "data/cell_value.h"
#include "data/data_messages.h"
#include "data/row_window.h"
#include "platform/errors.h"
#include "platform/text.h"

namespace bevaro {

namespace {

struct StatementFinalize {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using StatementPtr = std::unique_ptr<sqlite3_stmt, StatementFinalize>;

std::string errorOf(sqlite3* db) { return fromUtf8(sqlite3_errmsg(db)); }

StatementPtr prepare(sqlite3* db, const std::string& sql, const std::string& dataSet) {
  sqlite3_stmt* raw = nullptr;
  const char* tail = nullptr;
  const std::string utf8 = toUtf8(sql);
  // On failure the error is read from the connection, before anything else can overwrite it.
  if (sqlite3_prepare_v2(db, utf8.c_str(), static_cast<int>(utf8.size()), &raw, &tail) != SQLITE_OK)
    throw Error(msg::sqlError(dataSet, errorOf(db)));
  StatementPtr statement(raw);
  // A null statement with SQLITE_OK means the text held no statement, only blanks or comments.
  if (!statement) throw Error(msg::sqlError(dataSet, "nessuna istruzione"));
  // After the first statement, only blanks and semicolons may follow.
  for (; tail && *tail; ++tail)
    if (*tail != ' ' && *tail != ';' && *tail != '\n' && *tail != '\r' && *tail != '\t')
      throw Error(msg::oneStatementOnly(dataSet));
  // Any statement that would write is refused, even though the file is already opened read-only.
  if (!sqlite3_stmt_readonly(statement.get())) throw Error(msg::onlyQueries(dataSet));
  return statement;
}

void bind(sqlite3_stmt* s, int i, const Variant& v) {
  switch (v.kind()) {
    case VarKind::Empty:
    case VarKind::Null:
      sqlite3_bind_null(s, i);
      break;
    case VarKind::Integer:
    case VarKind::Boolean:
      sqlite3_bind_int64(s, i, v.asInteger());
      break;
    case VarKind::Real:
      sqlite3_bind_double(s, i, v.asReal());
      break;
    case VarKind::Currency:
      sqlite3_bind_double(s, i, v.asCurrency().toDouble());
      break;
    case VarKind::DateTime:
      sqlite3_bind_double(s, i, v.asReal() + 2415018.5);  // as a Julian day, like the columns read
      break;
    case VarKind::String: {
      const std::string utf8 = toUtf8(v.asString());
      // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 dies at the end
      // of this case.
      sqlite3_bind_text(s, i, utf8.data(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
      break;
    }
  }
}

FieldType typeOfStorage(int storage) {
  switch (storage) {
    case SQLITE_INTEGER: return FieldType::ftLargeint;
    case SQLITE_FLOAT: return FieldType::ftFloat;
    case SQLITE_BLOB: return FieldType::ftBlob;
    // Text storage, and any other kind, is typed as a string.
    default: return FieldType::ftString;
  }
}

Variant cellOf(sqlite3_stmt* s, int i, FieldType type) {
  switch (sqlite3_column_type(s, i)) {
    case SQLITE_NULL:
      return Variant::null();
    case SQLITE_INTEGER:
      return cellFromInteger(sqlite3_column_int64(s, i), type);
    case SQLITE_FLOAT:
      return cellFromReal(sqlite3_column_double(s, i), type);
    case SQLITE_BLOB: {
      const auto* bytes = static_cast<const char*>(sqlite3_column_blob(s, i));
      // An empty blob can come back as a null pointer; it then becomes an empty string.
      return Variant(std::string(bytes ? bytes : "", sqlite3_column_bytes(s, i)));
    }
    default: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
      return cellFromText(std::string_view(text ? text : "", sqlite3_column_bytes(s, i)), type);
    }
  }
}

// Reads rows by position over a statement that only steps forward: the window
// serves recent rows, a jump back runs the statement again from the start.
class SqliteQuery : public Query {
 public:
  SqliteQuery(sqlite3* db, const std::string& sql, const std::string& dataSet)
      : m_db(db), m_sql(sql), m_dataSet(dataSet), m_statement(prepare(db, sql, dataSet)) {
    // SQLite gives one index to every appearance of the same name, so each distinct name is listed
    // once, without its colon.
    for (int i = 1; i <= sqlite3_bind_parameter_count(m_statement.get()); ++i) {
      const char* name = sqlite3_bind_parameter_name(m_statement.get(), i);
      // Only ":name" parameters can be filled by name; "?" has nothing to go by.
      if (!name || name[0] != ':') throw Error(msg::sqlError(dataSet, "usare parametri con nome (:nome)"));
      m_paramNames.push_back(fromUtf8(name + 1));
    }
  }

  const std::vector<std::string>& ParamNames() const override { return m_paramNames; }

  std::vector<ColumnInfo> Run(const std::vector<Variant>& values, const ColumnTypes& types) override {
    m_values = values;
    restart();
    sqlite3_stmt* s = m_statement.get();
    std::vector<ColumnInfo> columns;
    m_types.clear();
    // The first row is stepped before the columns are read, so that an expression column can take
    // its type from that row's value. On an empty result such a column becomes ftString.
    const bool hasRow = step();
    for (int i = 0; i < sqlite3_column_count(s); ++i) {
      const char* declared = sqlite3_column_decltype(s, i);
      FieldType type = declared ? fieldTypeFromDeclared(declared) : FieldType::ftUnknown;
      // An expression column has no declared type: its first value decides.
      if (type == FieldType::ftUnknown) type = hasRow ? typeOfStorage(sqlite3_column_type(s, i)) : FieldType::ftString;
      std::string name = fromUtf8(sqlite3_column_name(s, i));
      // A type given by the caller, looked up by the upper-case column name, overrides both the
      // declared type and the stored type.
      if (auto given = types.find(upperAscii(name)); given != types.end()) type = given->second;
      m_types.push_back(type);
      columns.push_back({std::move(name), type});
    }
    // The first row is already stepped, so it is kept as row 0.
    if (hasRow) keepRow();
    return columns;
  }

  bool Fetch(int index, Row& row) override {
    if (m_window.Get(index, row)) return true;
    // Example: the window holds 300..555 and index is 299. The statement restarts, the window
    // begins at 299 - 255 = 44, rows 0..43 are stepped past, and rows 44..299 are kept.
    if (index < m_window.Begin()) {
      restart();
      // Keep the rows before index too, so that walking back goes on from memory.
      m_window.Restart(std::max(0, index - RowWindow::kCapacity + 1));
      while (m_stepped < m_window.Begin()) if (!step()) return false;
    }
    while (m_window.End() <= index) {
      // The statement's current row (m_stepped - 1) is not in the window yet, so it is kept
      // instead of stepping again.
      if (m_stepped > m_window.End()) {
        keepRow();
        continue;
      }
      // The statement ended before index, so the index lies past the last row.
      if (!step()) return false;
    }
    return m_window.Get(index, row);
  }

  int Count() override {
    // A second run of the same statement, stepped without reading its values.
    StatementPtr counter = prepare(m_db, m_sql, m_dataSet);
    // The same values are bound as in the last Run, so the count matches the rows that Fetch
    // serves, and the main statement keeps its position.
    for (int i = 0; i < static_cast<int>(m_values.size()); ++i) bind(counter.get(), i + 1, m_values[i]);
    int n = 0;
    int rc;
    while ((rc = sqlite3_step(counter.get())) == SQLITE_ROW) ++n;
    if (rc != SQLITE_DONE) throw Error(msg::sqlError(m_dataSet, errorOf(m_db)));
    return n;
  }

  void Close() override {
    sqlite3_reset(m_statement.get());
    m_window.Restart(0);
    m_stepped = 0;
    // With m_done set, Fetch returns false until the next Run.
    m_done = true;
  }

 private:
  void restart() {
    sqlite3_stmt* s = m_statement.get();
    sqlite3_reset(s);
    // Bindings are cleared and set again, so every run uses exactly the values of the last Run.
    sqlite3_clear_bindings(s);
    for (int i = 0; i < static_cast<int>(m_values.size()); ++i) bind(s, i + 1, m_values[i]);
    m_window.Restart(0);
    m_stepped = 0;
    m_done = false;
  }

  // Advances the statement by one row; m_stepped counts the rows it has produced.
  bool step() {
    if (m_done) return false;
    const int rc = sqlite3_step(m_statement.get());
    if (rc == SQLITE_ROW) {
      ++m_stepped;
      return true;
    }
    m_done = true;
    if (rc != SQLITE_DONE) throw Error(msg::sqlError(m_dataSet, errorOf(m_db)));
    return false;
  }

  // Copies the statement's current row (number m_stepped - 1) into the window.
  void keepRow() {
    sqlite3_stmt* s = m_statement.get();
    Row row;
    row.reserve(m_types.size());
    for (int i = 0; i < static_cast<int>(m_types.size()); ++i) row.push_back(cellOf(s, i, m_types[i]));
    m_window.Append(std::move(row));
  }

  sqlite3* m_db;
  std::string m_sql;
  std::string m_dataSet;
  StatementPtr m_statement;
  std::vector<std::string> m_paramNames;
  std::vector<Variant> m_values;
  std::vector<FieldType> m_types;
  RowWindow m_window;
  int m_stepped = 0;  // rows the statement has produced since it started
  bool m_done = true;
};

}  // namespace

void SqliteDatabase::Close::operator()(sqlite3* db) const { sqlite3_close_v2(db); }

SqliteDatabase::SqliteDatabase(const std::string& path) : m_path(path) {
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
  m_db.reset(raw);
  // The handle is taken before this check, so it is closed even when the open fails. A null handle
  // here means SQLite had no memory to report with.
  if (rc != SQLITE_OK) throw Error(msg::cannotOpenDatabase(fromUtf8(path), raw ? errorOf(raw) : "memoria esaurita"));
  // A file that is not a database only shows it when something is read from it.
  char* error = nullptr;
  if (sqlite3_exec(raw, "PRAGMA query_only = ON; SELECT COUNT(*) FROM sqlite_schema", nullptr, nullptr, &error) !=
      SQLITE_OK) {
    std::string reason = fromUtf8(error ? error : "");
    sqlite3_free(error);
    throw Error(msg::cannotOpenDatabase(fromUtf8(path), reason));
  }
}

SqliteDatabase::~SqliteDatabase() = default;

std::unique_ptr<Query> SqliteDatabase::Prepare(const std::string& sql, const std::string& dataSetName) {
  // The query keeps the raw connection handle, so this database must outlive every query it
  // prepares.
  return std::make_unique<SqliteQuery>(m_db.get(), sql, dataSetName);
}

}  // namespace bevaro
