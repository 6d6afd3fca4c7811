#include "data/postgres_database.h"

#include <libpq-fe.h>

#include <cstdio>

#include "data/cell_value.h"
#include "data/data_messages.h"
#include "data/row_window.h"
#include "data/sql_parameters.h"
#include "platform/datetime.h"
#include "platform/errors.h"
#include "platform/text.h"

namespace bevaro {

namespace {

struct ResultClear {
  void operator()(PGresult* r) const { PQclear(r); }
};
using ResultPtr = std::unique_ptr<PGresult, ResultClear>;

std::string trimmed(const char* message) {
  std::string e = message ? message : "";
  while (!e.empty() && (e.back() == '\n' || e.back() == ' ')) e.pop_back();
  return fromUtf8(e);
}

std::string errorOf(PGconn* conn) { return trimmed(PQerrorMessage(conn)); }

bool succeeded(const PGresult* r) {
  const ExecStatusType s = PQresultStatus(r);
  return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK;
}

// Type numbers of the server's built-in types.
FieldType typeOfOid(Oid oid) {
  switch (oid) {
    case 16: return FieldType::ftBoolean;
    case 20: return FieldType::ftLargeint;
    case 21: return FieldType::ftSmallint;
    case 23: case 26: return FieldType::ftInteger;
    case 700: case 701: case 1700: return FieldType::ftFloat;
    case 1082: return FieldType::ftDate;
    case 1083: return FieldType::ftTime;
    case 1114: return FieldType::ftDateTime;
    case 17: return FieldType::ftBlob;
    default: return FieldType::ftString;
  }
}

std::string serverText(const Variant& v) {
  char buffer[64];
  switch (v.kind()) {
    case VarKind::Boolean:
      return v.asBoolean() ? "true" : "false";
    case VarKind::Integer:
      return std::to_string(v.asInteger());
    case VarKind::Real:
      std::snprintf(buffer, sizeof buffer, "%.17g", v.asReal());
      return buffer;
    case VarKind::Currency:
      std::snprintf(buffer, sizeof buffer, "%.4f", v.asCurrency().toDouble());
      return buffer;
    case VarKind::DateTime: {
      const DateParts d = decodeDate(v.asReal());
      const TimeParts t = decodeTime(v.asReal());
      std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d.%03d", d.Year, d.Month, d.Day, t.Hour,
                    t.Minute, t.Second, t.Millisecond);
      return buffer;
    }
    default:
      return toUtf8(v.asString());
  }
}

Variant cellOf(const PGresult* r, int row, int column, FieldType type) {
  if (PQgetisnull(r, row, column)) return Variant::null();
  const char* value = PQgetvalue(r, row, column);
  if (type == FieldType::ftBlob) {
    std::size_t length = 0;
    unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(value), &length);
    std::string content(reinterpret_cast<const char*>(bytes), length);
    PQfreemem(bytes);
    return Variant(std::move(content));
  }
  return cellFromText(std::string_view(value, PQgetlength(r, row, column)), type);
}

class PostgresQuery : public Query {
 public:
  PostgresQuery(PGconn* conn, const std::string& sql, const std::string& dataSet)
      : m_conn(conn), m_dataSet(dataSet), m_numbered(numberParameters(sql)) {
    static int serial = 0;
    m_cursor = "bevaro_cursor_" + std::to_string(++serial);
  }
  ~PostgresQuery() override { Close(); }

  const std::vector<std::string>& ParamNames() const override { return m_numbered.Names; }

  std::vector<ColumnInfo> Run(const std::vector<Variant>& values, const ColumnTypes& types) override {
    Close();
    std::vector<std::string> texts;
    std::vector<const char*> pointers;
    for (const Variant& v : values) texts.push_back(serverText(v));
    for (std::size_t i = 0; i < values.size(); ++i)
      pointers.push_back(values[i].isNull() || values[i].isEmpty() ? nullptr : texts[i].c_str());
    // A failed statement spoils the session's transaction; the savepoint keeps
    // the other datasets' cursors alive.
    PQclear(PQexec(m_conn, "SAVEPOINT bevaro_run"));
    const std::string declare = "DECLARE " + m_cursor + " SCROLL CURSOR FOR " + toUtf8(m_numbered.Sql);
    ResultPtr r(PQexecParams(m_conn, declare.c_str(), static_cast<int>(pointers.size()), nullptr, pointers.data(),
                             nullptr, nullptr, 0));
    if (!succeeded(r.get())) {
      const std::string reason = errorOf(m_conn);
      PQclear(PQexec(m_conn, "ROLLBACK TO SAVEPOINT bevaro_run; RELEASE SAVEPOINT bevaro_run"));
      throw Error(msg::sqlError(m_dataSet, reason));
    }
    PQclear(PQexec(m_conn, "RELEASE SAVEPOINT bevaro_run"));
    m_open = true;
    m_count = -1;
    ResultPtr first;
    try {
      first = fetchFrom(0);
    } catch (const Error&) {
      Close();
      throw;
    }
    std::vector<ColumnInfo> columns;
    m_types.clear();
    for (int i = 0; i < PQnfields(first.get()); ++i) {
      std::string name = fromUtf8(PQfname(first.get(), i));
      FieldType type = typeOfOid(PQftype(first.get(), i));
      if (auto given = types.find(upperAscii(name)); given != types.end()) type = given->second;
      m_types.push_back(type);
      columns.push_back({std::move(name), type});
    }
    keep(first.get(), 0);
    return columns;
  }

  bool Fetch(int index, Row& row) override {
    if (m_window.Get(index, row)) return true;
    if (!m_open || (m_count >= 0 && index >= m_count)) return false;
    const int start = index >= m_window.End() ? index : std::max(0, index - RowWindow::kCapacity + 1);
    ResultPtr r = fetchFrom(start);
    keep(r.get(), start);
    return m_window.Get(index, row);
  }

  int Count() override {
    if (m_count < 0) {
      ResultPtr r = guarded("MOVE ABSOLUTE 0 IN " + m_cursor + "; MOVE FORWARD ALL IN " + m_cursor);
      m_count = std::atoi(PQcmdTuples(r.get()));
    }
    return m_count;
  }

  void Close() override {
    if (m_open) PQclear(PQexec(m_conn, ("CLOSE " + m_cursor).c_str()));
    m_open = false;
    m_window.Restart(0);
  }

 private:
  // Runs commands inside a savepoint, so that a failure (a query that fails
  // only when its rows are fetched) leaves the session and the other cursors
  // usable. Returns the last result that carries rows or a count.
  ResultPtr guarded(const std::string& commands) {
    const std::string text = "SAVEPOINT bevaro_step; " + commands + "; RELEASE SAVEPOINT bevaro_step";
    if (!PQsendQuery(m_conn, text.c_str())) throw Error(msg::sqlError(m_dataSet, errorOf(m_conn)));
    ResultPtr kept;
    std::string error;
    while (PGresult* raw = PQgetResult(m_conn)) {
      ResultPtr r(raw);
      if (!succeeded(r.get())) {
        if (error.empty()) error = trimmed(PQresultErrorMessage(r.get()));
      } else if (PQresultStatus(r.get()) == PGRES_TUPLES_OK || std::string_view(PQcmdStatus(r.get())).starts_with("MOVE")) {
        kept = std::move(r);
      }
    }
    if (!error.empty()) {
      PQclear(PQexec(m_conn, "ROLLBACK TO SAVEPOINT bevaro_step; RELEASE SAVEPOINT bevaro_step"));
      throw Error(msg::sqlError(m_dataSet, error));
    }
    return kept;
  }

  ResultPtr fetchFrom(int start) {
    return guarded("MOVE ABSOLUTE " + std::to_string(start) + " IN " + m_cursor + "; FETCH FORWARD " +
                std::to_string(RowWindow::kCapacity) + " FROM " + m_cursor);
  }

  // Puts the fetched rows in the window; a short batch tells where the rows end.
  void keep(const PGresult* r, int start) {
    m_window.Restart(start);
    const int n = PQntuples(r);
    for (int i = 0; i < n; ++i) {
      Row row;
      for (int c = 0; c < static_cast<int>(m_types.size()); ++c) row.push_back(cellOf(r, i, c, m_types[c]));
      m_window.Append(std::move(row));
    }
    if (n < RowWindow::kCapacity) m_count = start + n;
  }

  PGconn* m_conn;
  std::string m_dataSet;
  NumberedSql m_numbered;
  std::string m_cursor;
  std::vector<FieldType> m_types;
  RowWindow m_window;
  int m_count = -1;
  bool m_open = false;
};

}  // namespace

void PostgresDatabase::Finish::operator()(pg_conn* c) const { PQfinish(c); }

PostgresDatabase::PostgresDatabase(const std::string& connection) : m_conn(PQconnectdb(connection.c_str())) {
  if (PQstatus(m_conn.get()) != CONNECTION_OK)
    throw Error(msg::cannotOpenDatabase("PostgreSQL", errorOf(m_conn.get())));
  PQsetClientEncoding(m_conn.get(), "UTF8");
  // One read-only transaction for the whole session: the cursors live in it,
  // and the server itself refuses any statement that would write.
  for (const char* command : {"SET DateStyle = ISO", "BEGIN TRANSACTION READ ONLY"}) {
    ResultPtr r(PQexec(m_conn.get(), command));
    if (!succeeded(r.get())) throw Error(msg::cannotOpenDatabase("PostgreSQL", errorOf(m_conn.get())));
  }
}

PostgresDatabase::~PostgresDatabase() = default;

std::unique_ptr<Query> PostgresDatabase::Prepare(const std::string& sql, const std::string& dataSetName) {
  return std::make_unique<PostgresQuery>(m_conn.get(), sql, dataSetName);
}

}  // namespace bevaro

