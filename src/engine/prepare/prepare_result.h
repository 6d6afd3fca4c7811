#pragma once
// What a preparation ended with, for whoever asked for it: the commands, the
// preview, printing and a server preparing a copy.

#include <string>
#include <vector>

namespace bevaro {

/// What a preparation ended with.
struct PrepareResult {
  enum class Outcome { Finished, Cancelled, Failed };
  Outcome Status = Outcome::Finished;
  /// The system's error, when Failed: the message, then the object, band and
  /// template page it happened in, lines separated by CR.
  std::string ErrorText;
  /// What the run recovered from but the user should know (a band cut at the
  /// bottom of the sheet), each once.
  std::vector<std::string> Warnings;

  bool Failed() const { return Status == Outcome::Failed; }
  bool Cancelled() const { return Status == Outcome::Cancelled; }
};

}  // namespace bevaro
