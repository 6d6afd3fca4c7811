// bevaro template dump / template build: a template as its JSON source and back.
#include <iostream>

#include "cli/arguments.h"
#include "cli/command.h"
#include "cli/template_input.h"
#include "engine/template_json.h"
#include "platform/stream.h"

namespace bevaro::cli {

namespace {

int dump(const std::vector<std::string>& args) {
  const Arguments a(args, {{kOutputOption}});
  const LoadedTemplate t = loadTemplate(a.Input(), std::nullopt);
  const std::string json = templateToJson(*t.Report);
  if (const auto out = a.Value(kOutputOption.Name)) writeFileAtomically(*out, json);
  else std::cout << json;
  return ExitOk;
}

int build(const std::vector<std::string>& args) {
  const Arguments a(args, {{kOutputOption}});
  const std::string output = a.Output();
  const LoadedTemplate t = loadTemplate(a.Input(), std::nullopt);
  MemoryStream out;
  t.Report->SaveToStream(out);
  writeFileAtomically(output, out.Bytes());
  return ExitOk;
}

const CommandRegistration dumpCommand({"template dump", "template dump FILE.bvf [-o FILE.json]", dump});
const CommandRegistration buildCommand({"template build", "template build FILE.json -o FILE.bvf", build});

}  // namespace

}  // namespace bevaro::cli
