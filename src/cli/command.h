#pragma once
// The subcommands of `bevaro`. Each command file registers itself with a
// static CommandRegistration, so adding a command touches no other file.

#include <functional>
#include <string>
#include <vector>

namespace bevaro::cli {

/// Exit codes of the program, listed by `bevaro --help`.
enum ExitCode : int {
  ExitOk = 0,
  ExitFailure = 1,  // the job failed: the system's own message is on stderr
  ExitUsage = 2,    // the command line was wrong
};

/// Thrown by a command for a wrong command line; main prints it with the usage.
struct UsageError {
  std::string Message;
};

struct Command {
  std::string Name;     // the words after `bevaro`, e.g. "eval" or "template dump"
  std::string Synopsis; // one usage line for --help
  std::function<int(const std::vector<std::string>& args)> Run;  // args after the name
};

std::vector<Command>& commands();

struct CommandRegistration {
  explicit CommandRegistration(Command c) { commands().push_back(std::move(c)); }
};

}  // namespace bevaro::cli
