// `bevaro prepare`: prepares a report from a template and its data and writes the pages.

#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/data_option.h"
#include "engine/context.h"
#include "engine/report.h"
#include "engine/report_messages.h"
#include "engine/template_json.h"
#include "platform/stream.h"
#include "platform/text.h"
#include "platform/ui_services.h"
#include "render/page_output.h"

namespace bevaro::cli {

namespace {

struct PrepareOptions {
  std::string Input, Output;
  int Page = 0;  // 0: every page
};

PrepareOptions parseOptions(const std::vector<std::string>& args) {
  PrepareOptions o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "-o") {
      if (i + 1 >= args.size()) throw UsageError{"manca il file dopo -o"};
      o.Output = args[++i];
    } else if (a == "--page") {
      if (i + 1 >= args.size()) throw UsageError{"--page vuole un valore"};
      o.Page = std::atoi(args[++i].c_str());
      if (o.Page < 1) throw UsageError{"--page vuole un numero positivo"};
    } else if (!a.empty() && a[0] == '-') {
      throw UsageError{"opzione sconosciuta: " + a};
    } else if (o.Input.empty()) {
      o.Input = a;
    } else {
      throw UsageError{"un solo file da leggere"};
    }
  }
  if (o.Input.empty()) throw UsageError{"manca il file da leggere"};
  if (o.Output.empty()) throw UsageError{"manca -o OUT"};
  return o;
}

bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && lowerAscii(s.substr(s.size() - tail.size())) == tail;
}

bool errorShown() {
  for (const auto& m : headlessUi().Shown())
    if (m.Icon == MessageIcon::Error) return true;
  return false;
}

int run(const std::vector<std::string>& arguments) {
  std::vector<std::string> args = arguments;
  const auto data = takeDataOption(args);
  const PrepareOptions o = parseOptions(args);
  headlessUi().SetEcho(true);
  TbvReport report;
  if (endsWith(o.Input, ".json")) {
    templateFromJson(report, readFile(o.Input));
  } else {
    MemoryStream bytes(readFile(o.Input));
    report.LoadFromStream(bytes);
  }
  if (errorShown()) return ExitFailure;
  if (isatty(STDERR_FILENO)) {
    report.OnProgress = [](int n) {
      const EngineContext& e = engine();
      std::string line = toUtf8(e.FirstPass ? msg::firstPassPrefix : msg::buildingPrefix) + " " + std::to_string(n);
      if (!e.FirstPass && e.TotalPages > 0) line += " di " + std::to_string(e.TotalPages);
      std::fprintf(stderr, "\r%s\033[K", line.c_str());
    };
  } else {
    report.ShowProgress = false;
  }
  // Pages go to the output as they are finished; a failed preparation drops
  // the output before anything reaches the target.
  std::unique_ptr<PageSink> output = openPageOutput(o.Output, {o.Page, 1.0});
  report.EMFPages.SetSink(output.get());
  report.PrepareReport();
  if (isatty(STDERR_FILENO)) std::fprintf(stderr, "\r\033[K");
  if (engine().ErrorFlag) {
    std::string text = engine().ErrorText;
    for (char& c : text)
      if (c == '\r') c = '\n';
    std::cerr << toUtf8(text) << "\n";
    return ExitFailure;
  }
  report.EMFPages.FinishOutput();
  return ExitOk;
}

const CommandRegistration prepareCommand(
    {"prepare", "prepare TEMPLATE.bvf|TEMPLATE.json [--data DATA.json] -o OUT.bvp|.pdf|.png|.svg|.emf|.txt [--page N]",
     run});

}  // namespace

}  // namespace bevaro::cli
