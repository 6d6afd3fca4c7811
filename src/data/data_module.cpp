/*
 * Turns a data-description file into live containers. The whole description is parsed and checked
 * first, then every container is built with its QueryDataSets, optionally listed in the registry,
 * and only then are the datasets marked active opened. Opening last means master links and
 * registration are already in place before any query runs.
 */
#include "data/data_module.h"

#include <filesystem>

#include "data/data_description.h"
#include "data/data_messages.h"
#include "data/postgres_database.h"
#include "data/query_data_set.h"
#include "data/sqlite_database.h"
#include "platform/errors.h"
#include "platform/registry.h"
#include "platform/stream.h"
#include "platform/text.h"

namespace bevaro {

namespace {

std::shared_ptr<Database> openDatabase(const ModuleDescription& m, const std::filesystem::path& folder) {
  // A connection string takes precedence; otherwise a relative SQLite file is resolved against the
  // description's folder, so a file beside the JSON is found from any working directory.
  if (!m.Connection.empty()) return std::make_shared<PostgresDatabase>(m.Connection, m.Limits);
  std::filesystem::path file(m.Database);
  if (file.is_relative()) file = folder / file;
  return std::make_shared<SqliteDatabase>(file.string());
}

// Builds one checked container; the datasets to open at load are added to toOpen.
std::unique_ptr<Container> buildModule(const ModuleDescription& m, const std::filesystem::path& folder,
                                      std::vector<DataSet*>& toOpen) {
  auto module = std::make_unique<Container>(m.Form ? "TForm" : "TDataModule");
  module->SetName(m.Name);
  std::shared_ptr<Database> database = openDatabase(m, folder);
  for (const DataSetDescription& d : m.DataSets) {
    auto& dataSet = module->InsertComponent(std::make_unique<QueryDataSet>(database));
    dataSet.SetName(d.Name);
    dataSet.SetSQL(d.Sql);
    for (const auto& [name, value] : d.Params) dataSet.SetParam(name, value);
    for (const auto& [name, type] : d.Types) dataSet.SetFieldType(name, type);
    // Active datasets are collected rather than opened here, so no detail runs its query before
    // its master link exists.
    if (d.Active) toOpen.push_back(&dataSet);
  }
  // Masters are linked in a second pass because a master may come after its detail; checkMasters
  // already ensured that each named master exists.
  for (const DataSetDescription& d : m.DataSets)
    if (!d.Master.empty())
      static_cast<QueryDataSet*>(module->FindComponent(d.Name))
          ->SetMaster(static_cast<QueryDataSet*>(module->FindComponent(d.Master)));
  return module;
}

}  // namespace

std::unique_ptr<DataModules> loadDataModules(const std::string& path, ModuleListing listing) {
  const DataDescription description = parseDataDescription(readFile(path), path);
  const auto folder = std::filesystem::path(path).parent_path();
  auto result = std::make_unique<DataModules>();
  std::vector<DataSet*> toOpen;
  for (const ModuleDescription& m : description.Modules) result->Modules.push_back(buildModule(m, folder, toOpen));
  // Registration pairs entries by index, which holds because buildModule was called in module
  // order.
  for (std::size_t i = 0; i < description.Modules.size() && listing == ModuleListing::Registered; ++i) {
    if (description.Modules[i].Form)
      registry().AddForm(*result->Modules[i]);
    else
      registry().AddDataModule(*result->Modules[i]);
  }
  for (DataSet* d : toOpen) d->Open();
  return result;
}

}  // namespace bevaro
