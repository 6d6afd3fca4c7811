#include "data/postgres_database.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdint>
#include <utility>
#include <vector>

#include "data/cell_value.h"
#include "data/data_messages.h"
#include "data/libpq_library.h"
#include "data/row_window.h"
#include "data/sql_parameters.h"
#include "platform/datetime.h"
#include "platform/errors.h"
#include "platform/text.h"

namespace bevaro {

namespace {

struct ResultClear {
  void operator()(PGresult* r) const { libpq().PQclear(r); }
};
using ResultPtr = std::unique_ptr<PGresult, ResultClear>;

std::string trimmed(const char* message) {
  std::string e = message ? message : "";
  while (!e.empty() && (e.back() == '\n' || e.back() == ' ')) e.pop_back();
  return fromUtf8(e);
}

std::string errorOf(PGconn* conn) { return trimmed(libpq().PQerrorMessage(conn)); }

bool succeeded(const PGresult* r) {
  const ExecStatusType s = libpq().PQresultStatus(r);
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
  if (libpq().PQgetisnull(r, row, column)) return Variant::null();
  const char* value = libpq().PQgetvalue(r, row, column);
  if (type == FieldType::ftBlob) {
    std::size_t length = 0;
    unsigned char* bytes = libpq().PQunescapeBytea(reinterpret_cast<const unsigned char*>(value), &length);
    std::string content(reinterpret_cast<const char*>(bytes), length);
    libpq().PQfreemem(bytes);
    return Variant(std::move(content));
  }
  return cellFromText(std::string_view(value, libpq().PQgetlength(r, row, column)), type);
}

}  // namespace

// The connection and how long a statement may take. A server that does not
// answer within that time (stopped, or behind a dead link) leaves the
// connection in the middle of an exchange: from then on every statement fails
// at once with the same reason.
class PostgresDatabase::Session {
 public:
  Session(const std::string& connection, const PostgresLimits& limits);
  ~Session() { libpq().PQfinish(m_conn); }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  /// Sends one or more statements and returns the result of each. A server
  /// that is lost or does not answer in time throws Error naming dataSet (the
  /// database itself when empty); a statement's own failure is in its result.
  std::vector<ResultPtr> Run(const std::string& commands, std::string_view dataSet);
  /// One statement with the parameters $1, $2 ... (nullptr: NULL).
  std::vector<ResultPtr> Run(const std::string& statement, const std::vector<const char*>& values,
                             std::string_view dataSet);
  /// A name for a new cursor: cursors live in the session's transaction, so
  /// their names need be unique only there.
  std::string NewCursorName() { return "bevaro_cursor_" + std::to_string(++m_cursors); }

 private:
  std::vector<ResultPtr> collect(bool sent, std::string_view dataSet);
  [[noreturn]] void fail(const std::string& reason, std::string_view dataSet) const;
  // Waits for the socket to be readable until the statement's deadline; false when it passed.
  bool awaitAnswer(std::chrono::steady_clock::time_point deadline) const;

  PGconn* m_conn;
  double m_statementLimit;
  std::string m_stalled;  // the reason once the server stopped answering
  int m_cursors = 0;
};

namespace {

// Settings that make the system notice a peer that died (a pulled cable, a
// crashed host) within the given seconds: keepalive probes for an idle link,
// a limit for data sent but never acknowledged.
std::vector<std::pair<std::string, std::string>> deadPeerSettings(int seconds) {
  seconds = std::max(seconds, 3);
  const int idle = seconds / 2, interval = std::max(1, (seconds - idle) / 3);
  return {{"keepalives", "1"},
          {"keepalives_idle", std::to_string(idle)},
          {"keepalives_interval", std::to_string(interval)},
          {"keepalives_count", "3"},
          {"tcp_user_timeout", std::to_string(seconds * 1000)}};
}

constexpr int kDefaultConnectTimeout = 10;
constexpr int kDefaultDeadPeerTimeout = 60;

// Connection parameters: the defaults first, which the connection string
// overrides, then the limits the description sets, which override it.
PGconn* connect(const std::string& connection, const PostgresLimits& limits) {
  std::vector<std::pair<std::string, std::string>> before, after;
  (limits.ConnectTimeout ? after : before)
      .emplace_back("connect_timeout", std::to_string(limits.ConnectTimeout.value_or(kDefaultConnectTimeout)));
  for (auto& setting : deadPeerSettings(limits.DeadPeerTimeout.value_or(kDefaultDeadPeerTimeout)))
    (limits.DeadPeerTimeout ? after : before).push_back(std::move(setting));
  before.emplace_back("dbname", connection);  // a connection string, expanded where it stands
  before.insert(before.end(), after.begin(), after.end());
  std::vector<const char*> keys, values;
  for (const auto& [key, value] : before) {
    keys.push_back(key.c_str());
    values.push_back(value.c_str());
  }
  keys.push_back(nullptr);
  values.push_back(nullptr);
  return libpq().PQconnectdbParams(keys.data(), values.data(), 1);
}

// The server's first complaint among the results; empty when every statement succeeded.
std::string firstFailure(const std::vector<ResultPtr>& results) {
  for (const auto& r : results)
    if (!succeeded(r.get())) return trimmed(libpq().PQresultErrorMessage(r.get()));
  return {};
}

class PostgresQuery : public Query {
 public:
  PostgresQuery(PostgresDatabase::Session& session, const std::string& sql, const std::string& dataSet)
      : m_session(session), m_dataSet(dataSet), m_numbered(numberParameters(sql)),
        m_cursor(session.NewCursorName()) {}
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
    m_session.Run("SAVEPOINT bevaro_run", m_dataSet);
    const std::string declare = "DECLARE " + m_cursor + " SCROLL CURSOR FOR " + toUtf8(m_numbered.Sql);
    const std::string reason = firstFailure(m_session.Run(declare, pointers, m_dataSet));
    if (!reason.empty()) {
      m_session.Run("ROLLBACK TO SAVEPOINT bevaro_run; RELEASE SAVEPOINT bevaro_run", m_dataSet);
      throw Error(msg::sqlError(m_dataSet, reason));
    }
    m_session.Run("RELEASE SAVEPOINT bevaro_run", m_dataSet);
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
    for (int i = 0; i < libpq().PQnfields(first.get()); ++i) {
      std::string name = fromUtf8(libpq().PQfname(first.get(), i));
      FieldType type = typeOfOid(libpq().PQftype(first.get(), i));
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
      m_count = std::atoi(libpq().PQcmdTuples(r.get()));
    }
    return m_count;
  }

  void Close() override {
    const bool open = m_open;
    m_open = false;
    m_window.Restart(0);
    try {
      if (open) m_session.Run("CLOSE " + m_cursor, m_dataSet);
    } catch (const Error&) {
      // a server lost or stalled: the cursor is gone with the session
    }
  }

 private:
  // Runs commands inside a savepoint, so that a failure (a query that fails
  // only when its rows are fetched) leaves the session and the other cursors
  // usable. Returns the last result that carries rows or a count.
  ResultPtr guarded(const std::string& commands) {
    auto results = m_session.Run("SAVEPOINT bevaro_step; " + commands + "; RELEASE SAVEPOINT bevaro_step", m_dataSet);
    const std::string error = firstFailure(results);
    if (!error.empty()) {
      m_session.Run("ROLLBACK TO SAVEPOINT bevaro_step; RELEASE SAVEPOINT bevaro_step", m_dataSet);
      throw Error(msg::sqlError(m_dataSet, error));
    }
    ResultPtr kept;
    for (auto& r : results)
      if (libpq().PQresultStatus(r.get()) == PGRES_TUPLES_OK || std::string_view(libpq().PQcmdStatus(r.get())).starts_with("MOVE"))
        kept = std::move(r);
    return kept;
  }

  ResultPtr fetchFrom(int start) {
    return guarded("MOVE ABSOLUTE " + std::to_string(start) + " IN " + m_cursor + "; FETCH FORWARD " +
                std::to_string(RowWindow::kCapacity) + " FROM " + m_cursor);
  }

  // Puts the fetched rows in the window; a short batch tells where the rows end.
  void keep(const PGresult* r, int start) {
    m_window.Restart(start);
    const int n = libpq().PQntuples(r);
    for (int i = 0; i < n; ++i) {
      Row row;
      for (int c = 0; c < static_cast<int>(m_types.size()); ++c) row.push_back(cellOf(r, i, c, m_types[c]));
      m_window.Append(std::move(row));
    }
    if (n < RowWindow::kCapacity) m_count = start + n;
  }

  PostgresDatabase::Session& m_session;
  std::string m_dataSet;
  NumberedSql m_numbered;
  std::string m_cursor;
  std::vector<FieldType> m_types;
  RowWindow m_window;
  int m_count = -1;
  bool m_open = false;
};

}  // namespace

PostgresDatabase::Session::Session(const std::string& connection, const PostgresLimits& limits)
    : m_conn(connect(connection, limits)), m_statementLimit(limits.StatementTimeout.value_or(0)) {
  if (libpq().PQstatus(m_conn) != CONNECTION_OK) {
    const std::string reason = errorOf(m_conn);
    libpq().PQfinish(m_conn);
    throw Error(msg::cannotOpenDatabase("PostgreSQL", reason));
  }
  // The server's notices (warnings about our own savepoints) are nothing for
  // the user; what matters reaches the user as an error.
  libpq().PQsetNoticeProcessor(m_conn, [](void*, const char*) {}, nullptr);
  libpq().PQsetClientEncoding(m_conn, "UTF8");
  // One read-only transaction for the whole session: the cursors live in it,
  // and the server itself refuses any statement that would write.
  std::string setup = "SET DateStyle = ISO; ";
  if (m_statementLimit > 0)
    setup += "SET statement_timeout = " + std::to_string(static_cast<long long>(m_statementLimit * 1000)) + "; ";
  setup += "BEGIN TRANSACTION READ ONLY";
  const std::string reason = firstFailure(Run(setup, ""));
  if (!reason.empty()) throw Error(msg::cannotOpenDatabase("PostgreSQL", reason));
}

std::vector<ResultPtr> PostgresDatabase::Session::Run(const std::string& commands, std::string_view dataSet) {
  return collect(m_stalled.empty() && libpq().PQsendQuery(m_conn, commands.c_str()), dataSet);
}

std::vector<ResultPtr> PostgresDatabase::Session::Run(const std::string& statement,
                                                      const std::vector<const char*>& values,
                                                      std::string_view dataSet) {
  return collect(m_stalled.empty() && libpq().PQsendQueryParams(m_conn, statement.c_str(), static_cast<int>(values.size()),
                                                        nullptr, values.data(), nullptr, nullptr, 0),
                 dataSet);
}

std::vector<ResultPtr> PostgresDatabase::Session::collect(bool sent, std::string_view dataSet) {
  if (!m_stalled.empty()) fail(m_stalled, dataSet);
  if (!sent) fail(errorOf(m_conn), dataSet);
  const auto deadline = m_statementLimit > 0
                            ? std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                                     std::chrono::duration<double>(m_statementLimit))
                            : std::chrono::steady_clock::time_point::max();
  std::vector<ResultPtr> results;
  for (;;) {
    while (libpq().PQisBusy(m_conn)) {
      if (!awaitAnswer(deadline)) {
        m_stalled = msg::serverNotAnswering(m_statementLimit);
        fail(m_stalled, dataSet);
      }
      if (!libpq().PQconsumeInput(m_conn)) fail(errorOf(m_conn), dataSet);
    }
    PGresult* r = libpq().PQgetResult(m_conn);
    if (!r) return results;
    results.emplace_back(r);
  }
}

bool PostgresDatabase::Session::awaitAnswer(std::chrono::steady_clock::time_point deadline) const {
  pollfd socket{libpq().PQsocket(m_conn), POLLIN, 0};
  for (;;) {
    int wait = -1;
    if (deadline != std::chrono::steady_clock::time_point::max()) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      wait = static_cast<int>(std::min<long long>(left.count(), INT32_MAX));
    }
    const int ready = ::poll(&socket, 1, wait);
    if (ready > 0) return true;
    if (ready == 0) return false;
    if (errno != EINTR) return true;  // PQconsumeInput then reports the socket's trouble
  }
}

void PostgresDatabase::Session::fail(const std::string& reason, std::string_view dataSet) const {
  throw Error(dataSet.empty() ? msg::cannotOpenDatabase("PostgreSQL", reason) : msg::sqlError(dataSet, reason));
}

PostgresDatabase::PostgresDatabase(const std::string& connection, const PostgresLimits& limits)
    : m_session(std::make_unique<Session>(connection, limits)) {}

PostgresDatabase::~PostgresDatabase() = default;

std::unique_ptr<Query> PostgresDatabase::Prepare(const std::string& sql, const std::string& dataSetName) {
  return std::make_unique<PostgresQuery>(*m_session, sql, dataSetName);
}

}  // namespace bevaro
