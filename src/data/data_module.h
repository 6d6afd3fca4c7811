#pragma once
// Data modules described in a JSON file: containers of named datasets on one
// database, listed in the registry so that templates find "DataModule1.Customers".
//
//   { "modules": [ {
//       "name": "DataModule1",
//       "kind": "dataModule",                  // or "form": listed with the forms
//       "database": "orders.sqlite",           // SQLite file, relative to this file
//       "connection": "host=... dbname=...",   // or a PostgreSQL connection string
//       "datasets": [
//         { "name": "Customers", "sql": "SELECT * FROM customers ORDER BY id" },
//         { "name": "Orders", "master": "Customers",
//           "sql": "SELECT * FROM orders WHERE customer_id = :id ORDER BY id",
//           "params": { "year": 2026 },        // fixed values, before master fields
//           "types": { "day": "DATE" },        // declared type of a column
//           "active": false }                  // open at load
//       ] } ] }

#include <memory>
#include <string>
#include <vector>

#include "platform/form_resource.h"

namespace bevaro {

/// The containers of one description; they leave the registry when this goes.
struct DataModules {
  std::vector<std::unique_ptr<Container>> Modules;
};

/// Who finds the containers of a description by name: every report of the
/// process (through the registry), or only the runs they are handed to, so
/// that runs side by side each read their own connections and cursors.
enum class ModuleListing { Registered, Unlisted };

/// Loads a description (path as the file system writes it) and, unless
/// Unlisted, lists its containers in the registry. Throws StreamError naming
/// the file when it cannot be read, Error "Descrizione dei dati non valida
/// (path): reason" when parseDataDescription refuses it, and the database's
/// message when a database cannot be opened; nothing stays registered after a failure.
std::unique_ptr<DataModules> loadDataModules(const std::string& path,
                                             ModuleListing listing = ModuleListing::Registered);

}  // namespace bevaro
