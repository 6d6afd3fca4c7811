// bevaro template dump / template build: a template as its JSON source and back.
#include <iostream>

#include "cli/command.h"
#include "engine/report.h"
#include "engine/template_json.h"
#include "platform/stream.h"
#include "platform/ui_services.h"

namespace bevaro::cli {

namespace {

struct Paths {
  std::string Input;
  std::string Output;
};

Paths parsePaths(const std::vector<std::string>& args) {
  Paths p;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "-o") {
      if (i + 1 >= args.size()) throw UsageError{"manca il file dopo -o"};
      p.Output = args[++i];
    } else if (p.Input.empty() && !args[i].empty() && args[i][0] != '-') {
      p.Input = args[i];
    } else {
      throw UsageError{"argomento inatteso: " + args[i]};
    }
  }
  if (p.Input.empty()) throw UsageError{"manca il file da leggere"};
  return p;
}

// A damaged template still loads (as one empty page) after its message box; the
// command must not then pass that page off as the template.
bool errorShown() {
  for (const auto& m : headlessUi().Shown())
    if (m.Icon == MessageIcon::Error) return true;
  return false;
}

int dump(const std::vector<std::string>& args) {
  Paths p = parsePaths(args);
  headlessUi().SetEcho(true);
  MemoryStream bytes(readFile(p.Input));
  TbvReport report;
  // No forms exist here: a data source keeps the dataset reference it names.
  report.KeepUnresolvedDataSources = true;
  report.LoadFromStream(bytes);
  if (errorShown()) return ExitFailure;
  std::string json = templateToJson(report);
  if (p.Output.empty()) std::cout << json;
  else writeFileAtomically(p.Output, json);
  return ExitOk;
}

int build(const std::vector<std::string>& args) {
  Paths p = parsePaths(args);
  if (p.Output.empty()) throw UsageError{"manca -o FILE.bvf"};
  headlessUi().SetEcho(true);
  TbvReport report;
  templateFromJson(report, readFile(p.Input));
  MemoryStream out;
  report.SaveToStream(out);
  writeFileAtomically(p.Output, out.Bytes());
  return ExitOk;
}

const CommandRegistration dumpCommand({"template dump", "template dump FILE.bvf [-o FILE.json]", dump});
const CommandRegistration buildCommand({"template build", "template build FILE.json -o FILE.bvf", build});

}  // namespace

}  // namespace bevaro::cli
