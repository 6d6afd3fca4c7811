#include "data/data_module.h"

#include <filesystem>
#include <nlohmann/json.hpp>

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

using Json = nlohmann::json;

// A fault in the description itself, turned into the one message with the file name.
struct DescriptionFault {
  std::string Reason;
};

const Json& member(const Json& object, const char* key, const std::string& where) {
  if (!object.is_object() || !object.contains(key))
    throw DescriptionFault{where + ": manca \"" + key + "\""};
  return object.at(key);
}

std::string text(const Json& value, const std::string& where) {
  if (!value.is_string()) throw DescriptionFault{where + ": serve un testo"};
  return fromUtf8(value.get<std::string>());
}

Variant parameterValue(const Json& value, const std::string& where) {
  if (value.is_null()) return Variant::null();
  if (value.is_boolean()) return Variant(value.get<bool>());
  if (value.is_number_integer()) {
    const auto i = value.get<std::int64_t>();
    return i >= INT32_MIN && i <= INT32_MAX ? Variant(static_cast<int>(i)) : Variant::fromInt64(i);
  }
  if (value.is_number()) return Variant(value.get<double>());
  return Variant(text(value, where));
}

std::shared_ptr<Database> openDatabase(const Json& module, const std::filesystem::path& folder,
                                       const std::string& where) {
  if (module.contains("connection"))
    return std::make_shared<PostgresDatabase>(toUtf8(text(module["connection"], where + ".connection")));
  const Json& database = member(module, "database", where);
  if (!database.is_string()) throw DescriptionFault{where + ".database: serve un testo"};
  std::filesystem::path file(database.get<std::string>());  // file names stay as the system writes them
  if (file.is_relative()) file = folder / file;
  return std::make_shared<SqliteDatabase>(file.string());
}

void setName(Component& c, const std::string& name, const std::string& where) {
  try {
    c.SetName(name);
  } catch (const Error& e) {
    throw DescriptionFault{where + ": " + e.what()};
  }
}

void checkNoMasterLoop(QueryDataSet& start) {
  int steps = 0;
  for (DataSet* d = start.Master(); d; d = static_cast<QueryDataSet*>(d)->Master())
    if (d == &start || ++steps > 1000) throw DescriptionFault{msg::masterLoop(start.Name())};
}

// Builds one container; the datasets to open at load are added to toOpen.
std::unique_ptr<Container> loadModule(const Json& description, const std::filesystem::path& folder,
                                     const std::string& where, bool form, std::vector<DataSet*>& toOpen) {
  auto module = std::make_unique<Container>(form ? "TForm" : "TDataModule");
  setName(*module, text(member(description, "name", where), where + ".name"), where);
  std::shared_ptr<Database> database = openDatabase(description, folder, where);
  const Json& dataSets = member(description, "datasets", where);
  if (!dataSets.is_array()) throw DescriptionFault{where + ".datasets: serve un elenco"};
  std::vector<std::pair<QueryDataSet*, std::string>> masters;
  for (std::size_t i = 0; i < dataSets.size(); ++i) {
    const Json& d = dataSets[i];
    const std::string at = where + ".datasets[" + std::to_string(i) + "]";
    auto& dataSet = module->InsertComponent(std::make_unique<QueryDataSet>(database));
    setName(dataSet, text(member(d, "name", at), at + ".name"), at);
    dataSet.SetSQL(text(member(d, "sql", at), at + ".sql"));
    if (d.contains("params")) {
      if (!d["params"].is_object()) throw DescriptionFault{at + ".params: serve un oggetto"};
      for (const auto& [name, value] : d["params"].items())
        dataSet.SetParam(fromUtf8(name), parameterValue(value, at + ".params." + name));
    }
    if (d.contains("types")) {
      if (!d["types"].is_object()) throw DescriptionFault{at + ".types: serve un oggetto"};
      for (const auto& [name, value] : d["types"].items()) {
        const FieldType type = fieldTypeFromDeclared(text(value, at + ".types." + name));
        if (type == FieldType::ftUnknown) throw DescriptionFault{at + ".types." + name + ": tipo sconosciuto"};
        dataSet.SetFieldType(fromUtf8(name), type);
      }
    }
    if (d.contains("master")) masters.emplace_back(&dataSet, text(d["master"], at + ".master"));
    if (d.contains("active") && !d["active"].is_boolean()) throw DescriptionFault{at + ".active: serve true o false"};
    if (d.value("active", false)) toOpen.push_back(&dataSet);
  }
  for (auto& [detail, masterName] : masters) {
    auto* master = dynamic_cast<QueryDataSet*>(module->FindComponent(masterName));
    if (!master) throw DescriptionFault{msg::masterNotFound(detail->Name(), masterName)};
    detail->SetMaster(master);
  }
  for (auto& [detail, masterName] : masters) checkNoMasterLoop(*detail);
  return module;
}

}  // namespace

std::unique_ptr<DataModules> loadDataModules(const std::string& path) {
  auto result = std::make_unique<DataModules>();
  try {
    const Json description = Json::parse(readFile(path));
    const Json& modules = member(description, "modules", "documento");
    if (!modules.is_array()) throw DescriptionFault{"modules: serve un elenco"};
    const auto folder = std::filesystem::path(path).parent_path();
    std::vector<DataSet*> toOpen;
    std::vector<bool> forms;
    for (std::size_t i = 0; i < modules.size(); ++i) {
      const std::string where = "modules[" + std::to_string(i) + "]";
      const std::string kind = modules[i].value("kind", "dataModule");
      if (kind != "dataModule" && kind != "form") throw DescriptionFault{where + ".kind: \"dataModule\" o \"form\""};
      forms.push_back(kind == "form");
      auto module = loadModule(modules[i], folder, where, forms.back(), toOpen);
      for (const auto& other : result->Modules)
        if (sameText(other->Name(), module->Name()))
          throw DescriptionFault{where + ": il nome " + module->Name() + " \xE8 gi\xE0 usato"};
      result->Modules.push_back(std::move(module));
    }
    for (std::size_t i = 0; i < modules.size(); ++i) {
      if (forms[i])
        registry().AddForm(*result->Modules[i]);
      else
        registry().AddDataModule(*result->Modules[i]);
    }
    for (DataSet* d : toOpen) d->Open();
  } catch (const DescriptionFault& fault) {
    throw Error(msg::badDescription(fromUtf8(path), fault.Reason));
  } catch (const nlohmann::json::exception& e) {
    throw Error(msg::badDescription(fromUtf8(path), fromUtf8(e.what())));
  } catch (const StreamError& e) {
    throw Error(msg::badDescription(fromUtf8(path), e.what()));
  }
  return result;
}

}  // namespace bevaro
