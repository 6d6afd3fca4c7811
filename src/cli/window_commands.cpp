// `bevaro preview` and `bevaro print` in the program without windows: the
// command line goes as it is to bevaro-gui, which replaces this process.

#include "cli/window_commands.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "cli/command.h"
#include "platform/program_folder.h"

namespace bevaro::cli {

namespace {

int handOver(const char* name, const std::vector<std::string>& args) {
  const std::string program = (executableFolder() / kWindowProgram).string();
  std::vector<std::string> line{program, name};
  line.insert(line.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& word : line) argv.push_back(word.data());
  argv.push_back(nullptr);
  execv(program.c_str(), argv.data());
  std::cerr << "bevaro " << name << ": impossibile avviare " << program << ": " << std::strerror(errno) << "\n";
  return ExitFailure;
}

const CommandRegistration previewCommand(
    {kPreviewCommand.Name, kPreviewCommand.Synopsis,
     [](const std::vector<std::string>& args) { return handOver(kPreviewCommand.Name, args); }});
const CommandRegistration printCommand(
    {kPrintCommand.Name, kPrintCommand.Synopsis,
     [](const std::vector<std::string>& args) { return handOver(kPrintCommand.Name, args); }});

}  // namespace

}  // namespace bevaro::cli
