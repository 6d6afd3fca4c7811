/*
 * Parses data-description JSON into a DataDescription, checking each object strictly as it goes.
 * The helpers throw a local Fault whose reason carries a readable path such as
 * "modules[0].datasets[1].sql", built by the two at overloads. parseDataDescription catches any
 * Fault at the top and rethrows it as Error naming the source, so no partial result is returned.
 * Module names must be unique across the description and dataset names within their module. Master
 * links are checked only after all of a module's datasets have been read.
 */
#include "data/data_description.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <nlohmann/json.hpp>

#include "data/data_messages.h"
#include "platform/component.h"
#include "platform/errors.h"
#include "platform/json_text.h"
#include "platform/text.h"

namespace bevaro {

namespace {

using Json = nlohmann::json;

// A fault in the description, at a path such as "modules[0].datasets[1]".
struct Fault {
  // The full message, path included, that becomes the reason of the final Error.
  std::string Reason;
};

// Extends a path by a key; for example, at("modules[0]", "name") gives "modules[0].name".
std::string at(const std::string& where, std::string_view key) { return where + "." + fromUtf8(key); }
// Extends a path by an index; for example, at("modules", 2) gives "modules[2]".
std::string at(const std::string& where, std::size_t index) { return where + "[" + std::to_string(index) + "]"; }

// Each object may hold only the keys this reader knows: a misspelt key must not
// silently leave its value at a default.
void onlyKeys(const Json& object, const std::string& where, std::initializer_list<std::string_view> known) {
  // Non-objects are refused here, so later lookups on the same value can rely on it being an
  // object.
  if (!object.is_object()) throw Fault{where + ": serve un oggetto"};
  for (const auto& [key, value] : object.items())
    if (std::find(known.begin(), known.end(), key) == known.end()) throw Fault{at(where, key) + ": chiave sconosciuta"};
}

const Json& member(const Json& object, const char* key, const std::string& where) {
  // Checking presence first turns a missing key into a Fault with its path, rather than a library
  // exception.
  if (!object.contains(key)) throw Fault{where + ": manca \"" + key + "\""};
  return object.at(key);
}

std::string text(const Json& value, const std::string& where) {
  if (!value.is_string()) throw Fault{where + ": serve un testo"};
  return fromUtf8(value.get<std::string>());
}

std::string name(const Json& object, const std::string& where) {
  std::string n = text(member(object, "name", where), at(where, "name"));
  if (!isValidIdent(n)) throw Fault{at(where, "name") + ": \"" + n + "\" non è un nome valido"};
  return n;
}

Variant parameterValue(const Json& value, const std::string& where) {
  if (value.is_null()) return Variant::null();
  if (value.is_boolean()) return Variant(value.get<bool>());
  // An unsigned value above INT64_MAX cannot fit in an int64, so it is kept as an approximate
  // double.
  if (value.is_number_unsigned() && value.get<std::uint64_t>() > INT64_MAX) return Variant(value.get<double>());
  if (value.is_number_integer()) {
    const auto i = value.get<std::int64_t>();
    // For example, 7 becomes an int, while 3000000000 becomes an int64.
    return i >= INT32_MIN && i <= INT32_MAX ? Variant(static_cast<int>(i)) : Variant::fromInt64(i);
  }
  if (value.is_number()) return Variant(value.get<double>());
  // Strings become text; any other JSON kind, such as an array or an object, is a Fault from
  // text().
  return Variant(text(value, where));
}

DataSetDescription dataSetOf(const Json& d, const std::string& where) {
  onlyKeys(d, where, {"name", "sql", "master", "params", "types", "active"});
  DataSetDescription out;
  out.Name = name(d, where);
  out.Sql = text(member(d, "sql", where), at(where, "sql"));
  if (d.contains("master")) out.Master = text(d["master"], at(where, "master"));
  if (d.contains("params")) {
    if (!d["params"].is_object()) throw Fault{at(where, "params") + ": serve un oggetto"};
    // nlohmann::json keeps object keys sorted, so params, like types below, are stored in key
    // order rather than file order.
    for (const auto& [key, value] : d["params"].items())
      out.Params.emplace_back(fromUtf8(key), parameterValue(value, at(at(where, "params"), key)));
  }
  if (d.contains("types")) {
    if (!d["types"].is_object()) throw Fault{at(where, "types") + ": serve un oggetto"};
    for (const auto& [key, value] : d["types"].items()) {
      const std::string place = at(at(where, "types"), key);
      const FieldType type = fieldTypeFromDeclared(text(value, place));
      // An unrecognised declared type is refused rather than being left untyped.
      if (type == FieldType::ftUnknown) throw Fault{place + ": tipo sconosciuto"};
      out.Types.emplace_back(fromUtf8(key), type);
    }
  }
  if (d.contains("active")) {
    if (!d["active"].is_boolean()) throw Fault{at(where, "active") + ": serve true o false"};
    out.Active = d["active"].get<bool>();
  }
  return out;
}

const DataSetDescription* findDataSet(const ModuleDescription& m, const std::string& name) {
  for (const auto& d : m.DataSets)
    if (sameText(d.Name, name)) return &d;
  return nullptr;
}

// Masters are named within the module; a chain that comes back to where it
// started would make opening a detail open itself.
void checkMasters(const ModuleDescription& m) {
  for (const auto& d : m.DataSets) {
    // steps bounds the walk when a loop does not pass through d, so the loop cannot run forever.
    std::size_t steps = 0;
    // Follows the master chain from each dataset; a missing master, or a chain that returns to the
    // starting dataset, throws. For example, A→B→A fails at A with masterLoop(A).
    for (const DataSetDescription* link = &d; !link->Master.empty(); ++steps) {
      const DataSetDescription* master = findDataSet(m, link->Master);
      if (!master) throw Fault{msg::masterNotFound(link->Name, link->Master)};
      if (master == &d) throw Fault{msg::masterLoop(d.Name)};
      if (steps > m.DataSets.size()) break;  // a loop further up: reported for its own members
      link = master;
    }
  }
}

// Seconds, from a tenth of a second to a day.
double seconds(const Json& value, const std::string& where) {
  // Accepts 0.1 to 86400 inclusive; 0.05, 90000 or a text all fail with the same message.
  if (!value.is_number() || value.get<double>() < 0.1 || value.get<double>() > 86400)
    throw Fault{where + ": serve un numero di secondi da 0,1 a 86400"};
  return value.get<double>();
}

// How long to wait for a database server.
PostgresLimits limitsOf(const Json& j, const std::string& where) {
  PostgresLimits limits;
  // The connection's two limits count whole seconds, as the client library does.
  const auto whole = [](double s) { return static_cast<int>(std::ceil(s)); };
  // For example, 2.3 s becomes 3, while the statement timeout below keeps its fraction.
  if (j.contains("connectTimeout")) limits.ConnectTimeout = whole(seconds(j["connectTimeout"], at(where, "connectTimeout")));
  if (j.contains("deadPeerTimeout"))
    limits.DeadPeerTimeout = whole(seconds(j["deadPeerTimeout"], at(where, "deadPeerTimeout")));
  if (j.contains("statementTimeout")) limits.StatementTimeout = seconds(j["statementTimeout"], at(where, "statementTimeout"));
  return limits;
}

ModuleDescription moduleOf(const Json& j, const std::string& where) {
  onlyKeys(j, where,
           {"name", "kind", "database", "connection", "connectTimeout", "deadPeerTimeout", "statementTimeout", "datasets"});
  ModuleDescription m;
  m.Name = name(j, where);
  if (j.contains("kind")) {
    const std::string kind = text(j["kind"], at(where, "kind"));
    if (kind != "dataModule" && kind != "form") throw Fault{at(where, "kind") + ": \"dataModule\" o \"form\""};
    m.Form = kind == "form";
  }
  if (j.contains("connection")) {
    m.Connection = toUtf8(text(j["connection"], at(where, "connection")));
    // Limits are read only together with a connection; without one, their keys are refused below.
    m.Limits = limitsOf(j, where);
  } else {
    for (const char* key : {"connectTimeout", "deadPeerTimeout", "statementTimeout"})
      if (j.contains(key)) throw Fault{at(where, key) + ": vale solo con \"connection\""};
    const Json& database = member(j, "database", where);
    if (!database.is_string()) throw Fault{at(where, "database") + ": serve un testo"};
    m.Database = database.get<std::string>();  // file names stay as the system writes them
  }
  const Json& dataSets = member(j, "datasets", where);
  if (!dataSets.is_array()) throw Fault{at(where, "datasets") + ": serve un elenco"};
  for (std::size_t i = 0; i < dataSets.size(); ++i) {
    const std::string place = at(at(where, "datasets"), i);
    DataSetDescription d = dataSetOf(dataSets[i], place);
    // A later dataset whose name matches an earlier one, compared with sameText, is reported at
    // the later one's path.
    if (findDataSet(m, d.Name)) throw Fault{place + ": il nome " + d.Name + " è già usato"};
    m.DataSets.push_back(std::move(d));
  }
  // Runs after all datasets are in, because a master may be listed after its detail.
  checkMasters(m);
  return m;
}

}  // namespace

DataDescription parseDataDescription(std::string_view json, std::string_view source) {
  DataDescription out;
  try {
    Json root;
    try {
      root = parseJsonText(json);
    } catch (const Error& e) {
      // JSON syntax errors take the same Fault path, so they too end in the message naming the
      // source.
      throw Fault{e.what()};
    }
    onlyKeys(root, "documento", {"modules"});
    const Json& modules = member(root, "modules", "documento");
    if (!modules.is_array()) throw Fault{"modules: serve un elenco"};
    for (std::size_t i = 0; i < modules.size(); ++i) {
      const std::string where = at(std::string("modules"), i);
      ModuleDescription m = moduleOf(modules[i], where);
      for (const auto& other : out.Modules)
        if (sameText(other.Name, m.Name)) throw Fault{where + ": il nome " + m.Name + " è già usato"};
      out.Modules.push_back(std::move(m));
    }
  } catch (const Fault& fault) {
    throw Error(msg::badDescription(fromUtf8(source), fault.Reason));
  }
  return out;
}

}  // namespace bevaro
