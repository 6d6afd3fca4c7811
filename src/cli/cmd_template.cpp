// bevaro template dump / template build: a template as its JSON source and back.
#include <filesystem>
#include <iostream>

#include "cli/arguments.h"
#include "cli/command.h"
#include "cli/template_input.h"
#include "engine/template_json.h"
#include "platform/stream.h"

namespace bevaro::cli {

namespace {

// The schema as an editor finds it from the folder the source is written to.
std::string schemaFrom(const std::filesystem::path& folder) {
  std::error_code ec;
  const auto relative = std::filesystem::relative(BEVARO_TEMPLATE_SCHEMA, folder, ec);
  return ec || relative.empty() ? std::string(BEVARO_TEMPLATE_SCHEMA) : relative.generic_string();
}

int dump(const std::vector<std::string>& args) {
  const Arguments a(args, {{kOutputOption}});
  const LoadedTemplate t = loadTemplate(a.Input(), std::nullopt);
  const auto out = a.Value(kOutputOption.Name);
  const auto folder = out ? std::filesystem::absolute(*out).parent_path() : std::filesystem::current_path();
  const std::string json = templateToJson(*t.Report, schemaFrom(folder));
  if (out) writeFileAtomically(*out, json);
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
