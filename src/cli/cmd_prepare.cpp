// `bevaro prepare`: prepares a report from a template and its data and writes the pages.

#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/data_option.h"
#include "cli/template_input.h"
#include "engine/context.h"
#include "engine/report.h"
#include "engine/report_messages.h"
#include "graphics/metafile.h"
#include "platform/stream.h"
#include "platform/text.h"
#include "platform/ui_services.h"
#include "render/page_export.h"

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

std::string numbered(const std::string& path, int page) {
  const auto dot = path.rfind('.');
  char number[16];
  std::snprintf(number, sizeof number, "-%04d", page);
  return path.substr(0, dot) + number + path.substr(dot);
}

int run(const std::vector<std::string>& arguments) {
  std::vector<std::string> args = arguments;
  const auto data = takeDataOption(args);
  const PrepareOptions o = parseOptions(args);
  headlessUi().SetEcho(true);
  TbvReport report;
  if (!loadReportTemplate(report, o.Input)) return ExitFailure;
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
  report.PrepareReport();
  if (isatty(STDERR_FILENO)) std::fprintf(stderr, "\r\033[K");
  if (engine().ErrorFlag) {
    std::string text = engine().ErrorText;
    for (char& c : text)
      if (c == '\r') c = '\n';
    std::cerr << toUtf8(text) << "\n";
    return ExitFailure;
  }
  std::vector<const Metafile*> pages;
  for (int i = 0; i < report.EMFPages.Count(); ++i) pages.push_back(&report.EMFPages.Pages(i).Metafile);
  if (o.Page > static_cast<int>(pages.size()))
    throw UsageError{"--page " + std::to_string(o.Page) + ": il report ha " + std::to_string(pages.size()) + " pagine"};
  if (hasExtension(o.Output, ".pdf")) {
    exportPages(pages, o.Output, 1.0);
  } else if (o.Page > 0) {
    if (hasExtension(o.Output, ".emf")) pages[o.Page - 1]->SaveToFile(o.Output);
    else exportPages({pages[o.Page - 1]}, o.Output, 1.0);
  } else {
    for (std::size_t i = 0; i < pages.size(); ++i) {
      const std::string path = numbered(o.Output, static_cast<int>(i) + 1);
      if (hasExtension(o.Output, ".emf")) pages[i]->SaveToFile(path);
      else exportPages({pages[i]}, path, 1.0);
    }
  }
  return ExitOk;
}

const CommandRegistration prepareCommand(
    {"prepare", "prepare TEMPLATE.bvf|TEMPLATE.json [--data DATA.json] -o OUT.bvp|.pdf|.png|.svg|.emf|.txt [--page N]",
     run});

}  // namespace

}  // namespace bevaro::cli
