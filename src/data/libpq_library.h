#pragma once
// libpq, loaded the first time a job reaches a PostgreSQL server: a report on
// SQLite never loads it, nor the Kerberos, LDAP and TLS libraries it needs.

#include <libpq-fe.h>

namespace bevaro {

// Every function of libpq the program calls, listed once.
#define BEVARO_LIBPQ_FUNCTIONS(F)                                                                             \
  F(PQclear) F(PQcmdStatus) F(PQcmdTuples) F(PQconnectdbParams) F(PQconsumeInput) F(PQerrorMessage)          \
  F(PQfinish) F(PQfname) F(PQfreemem) F(PQftype) F(PQgetResult) F(PQgetisnull) F(PQgetlength) F(PQgetvalue) \
  F(PQisBusy) F(PQnfields) F(PQntuples) F(PQresultErrorMessage) F(PQresultStatus) F(PQsendQuery)             \
  F(PQsendQueryParams) F(PQsetClientEncoding) F(PQsetNoticeProcessor) F(PQsocket) F(PQstatus)                \
  F(PQunescapeBytea)

struct LibPq {
#define BEVARO_LIBPQ_MEMBER(name) decltype(&::name) name;
  BEVARO_LIBPQ_FUNCTIONS(BEVARO_LIBPQ_MEMBER)
#undef BEVARO_LIBPQ_MEMBER
};

/// The library's functions; throws Error when it cannot be loaded (and tries
/// again on the next call).
const LibPq& libpq();

}  // namespace bevaro
