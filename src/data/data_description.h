#pragma once
// A data description as read and checked, before anything is opened: the
// containers, their database and their datasets. Reading it touches no file
// and no connection, so any text can be checked on its own.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/field_type.h"
#include "data/postgres_database.h"
#include "platform/variant.h"

namespace bevaro {

struct DataSetDescription {
  std::string Name, Sql, Master;                          // UTF-8; Master empty: none
  std::vector<std::pair<std::string, Variant>> Params;    // fixed parameter values
  std::vector<std::pair<std::string, FieldType>> Types;   // declared column types
  bool Active = false;                                    // opened at load
};

struct ModuleDescription {
  std::string Name;  // UTF-8
  bool Form = false;
  // One of the two: a SQLite file as the description names it (UTF-8), or a
  // PostgreSQL connection string (UTF-8).
  std::string Database, Connection;
  PostgresLimits Limits;  // with a connection only
  std::vector<DataSetDescription> DataSets;
};

struct DataDescription {
  std::vector<ModuleDescription> Modules;
};

/// Reads and checks a description (JSON text). Throws Error
/// "Descrizione dei dati non valida (source): reason", where the reason gives
/// the line and column of malformed JSON, or the path of a wrong, missing or
/// unknown value ("modules[0].datasets[1].sql: ...").
DataDescription parseDataDescription(std::string_view json, std::string_view source);

}  // namespace bevaro
