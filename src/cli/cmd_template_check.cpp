// bevaro template check: the mistakes of a template found without preparing it.
#include <filesystem>
#include <iostream>

#include "cli/arguments.h"
#include "cli/command.h"
#include "cli/template_input.h"
#include "engine/template_check.h"
#include "platform/json_positions.h"
#include "platform/stream.h"
#include "platform/text.h"

namespace bevaro::cli {

namespace {

// The nearest value the source writes: a key left out is placed at its object.
const JsonPosition& nearest(const std::map<std::string, JsonPosition>& positions, std::string path) {
  // Returned when no shortened path is found; static, so the returned reference stays valid after
  // the call.
  static const JsonPosition start;
  // Drops the last member or index each round: "a.b[2].c" tries "a.b[2].c", then "a.b[2]", then
  // "a.b", then "a".
  while (!path.empty()) {
    if (auto it = positions.find(path); it != positions.end()) return it->second;
    path.erase(path.find_last_of(".["));
  }
  return start;
}

// Data sources are kept by name; the source lists them in its own order.
std::string dataSourcePath(const std::map<std::string, JsonPosition>& positions, const TemplateProblem& p) {
  // Walks the source's entries in index order until an index has no name; the entry whose name
  // equals the problem's data source gives e.g. "modello.dataSources[1]." plus the problem's Path,
  // and no match falls back to the list.
  for (int i = 0;; ++i) {
    const std::string at = "modello.dataSources[" + std::to_string(i) + "]";
    auto name = positions.find(at + ".name");
    if (name == positions.end()) return "modello.dataSources";
    if (fromUtf8(name->second.Text) == p.DataSource) return at + "." + p.Path;
  }
}

// Used for a template file, which has no positions: a data source by name, page 0 as a value, any
// other page with its number and object.
std::string placeInTemplateFile(const TemplateProblem& p) {
  if (!p.DataSource.empty()) return "sorgente dati " + p.DataSource;
  if (p.Page == 0) return "valore " + p.Object;
  return "pagina " + std::to_string(p.Page) + ", oggetto " + p.Object;
}

int check(const std::vector<std::string>& args) {
  const Arguments a(args, {{kDataOption}});
  const std::string file = a.Input();
  const auto data = a.Value(kDataOption.Name);
  const LoadedTemplate t = loadTemplate(file, data);
  const auto problems = checkTemplate(*t.Report, data.has_value());
  // Only the extension ".json" as written gets line and column positions, taken from a second read
  // of the file under the root name "modello".
  const bool source = std::filesystem::path(file).extension() == ".json";
  const auto positions = source ? jsonPositions(readFile(file), "modello") : std::map<std::string, JsonPosition>{};
  for (const auto& p : problems) {
    if (source) {
      // A data source problem's Path lies inside its entry, so the entry is found first.
      const JsonPosition& at = nearest(positions, p.DataSource.empty() ? p.Path : dataSourcePath(positions, p));
      std::cout << file << ":" << at.Line << ":" << at.Column << ": " << toUtf8(p.Message) << "\n";
    } else {
      std::cout << file << ": " << toUtf8(placeInTemplateFile(p)) << ": " << toUtf8(p.Message) << "\n";
    }
  }
  // Every problem is printed first; any one makes the exit code ExitFailure.
  return problems.empty() ? ExitOk : ExitFailure;
}

const CommandRegistration checkCommand(
    {"template check", "template check TEMPLATE.json|TEMPLATE.bvf [--data DATA.json]", check});

}  // namespace

}  // namespace bevaro::cli
