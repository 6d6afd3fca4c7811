#pragma once
// Temporary files written beside their targets and renamed over them when
// complete. The process keeps a list of those it has open, so that an
// interrupted run can remove every one (interrupts.h), and a later run
// recognises by their names (TARGET.tmpPID-N) those of a run that was killed.

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace bevaro {

struct TemporaryFile {
  std::string Name;
  std::FILE* File;  // opened for writing; the caller closes it
};

/// Refuses a target that exists and is no regular file (a folder, a device,
/// a socket, a fifo): replacing it would lose it or never reach it. Throws
/// StreamError naming the target.
void checkReplaceableTarget(const std::string& target);

/// Creates and lists a new, empty temporary file beside target. Throws
/// StreamError with the system's reason.
TemporaryFile createTemporaryFile(const std::string& target);

/// Removes a temporary file and its listing.
void discardTemporaryFile(const std::string& name);

/// A temporary file and the target it is to replace.
struct Replacement {
  std::string Temporary, Target;
};

/// Renames every temporary file over its target, all or none: when one rename
/// fails, the targets already replaced get their old files back, targets that
/// did not exist are removed again, and StreamError tells why. The temporary
/// files of a completed move are no longer listed; after a failure they stay
/// listed for the caller to discard. An interrupt waits until the move is done.
void replaceTargets(const std::vector<Replacement>& moves);

/// Removes, from the folder of target, the temporary files of targets that
/// ours accepts (by file name) whose process no longer exists.
void removeStaleTemporaryFiles(const std::string& target,
                               const std::function<bool(std::string_view targetName)>& ours);

/// What killed runs left in folders, each folder read once and the files
/// removed target by target: a set of thousands of members in one folder
/// would otherwise read the folder again for each, and a folder shared with
/// other machines must lose only what was left for this run's own targets.
class StaleTemporaryFiles {
 public:
  /// Removes the temporary files left for target whose process no longer exists.
  void RemoveFor(const std::string& target);

 private:
  struct Left {
    long Process;
    std::string Path;
  };
  // folder -> target name -> what was left for it
  std::map<std::string, std::multimap<std::string, Left>> m_folders;
};

/// Removes every listed temporary file and keeps the list locked, so that no
/// further file is made or moved: for a process about to end on a signal.
void removeTemporaryFilesBeforeExit();

}  // namespace bevaro
