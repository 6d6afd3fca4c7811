#include "platform/temporary_files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <unordered_set>

#include "platform/errors.h"
#include "platform/messages.h"

namespace bevaro {

namespace {

constexpr std::string_view kMark = ".tmp";

// The temporary files this process has open. Never destroyed: the interrupt
// thread may still reach it while the process exits.
struct Listing {
  std::mutex Lock;
  std::unordered_set<std::string> Names;
  std::atomic<unsigned> Counter{0};
};

Listing& listing() {
  static Listing* all = new Listing;
  return *all;
}

// Unique per process and call, so that threads writing beside the same target
// never share a temporary file.
std::string temporaryNameFor(const std::string& target) {
  return target + std::string(kMark) + std::to_string(::getpid()) + "-" +
         std::to_string(listing().Counter++);
}

// The process id in a temporary file's name (TARGET.tmpPID-N) and the target's
// name; none when the name is not one of ours.
std::optional<std::pair<pid_t, std::string_view>> ownerOf(std::string_view name) {
  const auto mark = name.rfind(kMark);
  if (mark == std::string_view::npos || mark == 0) return std::nullopt;
  const std::string_view rest = name.substr(mark + kMark.size());
  const auto dash = rest.find('-');
  if (dash == std::string_view::npos || dash == 0 || dash + 1 == rest.size()) return std::nullopt;
  long pid = 0;
  const auto [end, ec] = std::from_chars(rest.data(), rest.data() + dash, pid);
  if (ec != std::errc() || end != rest.data() + dash || pid <= 0) return std::nullopt;
  for (char c : rest.substr(dash + 1))
    if (c < '0' || c > '9') return std::nullopt;
  return std::pair{static_cast<pid_t>(pid), name.substr(0, mark)};
}

bool processGone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

}  // namespace

void checkReplaceableTarget(const std::string& target) {
  struct stat st {};
  if (::stat(target.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return;
  throw StreamError(msg::cannotReplaceFile(target, S_ISDIR(st.st_mode) ? msg::isAFolder() : msg::notARegularFile()));
}

TemporaryFile createTemporaryFile(const std::string& target) {
  Listing& l = listing();
  // Made and listed under one lock, so that an interrupt never misses a file.
  std::lock_guard guard(l.Lock);
  std::string name = temporaryNameFor(target);
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) throw StreamError(msg::cannotOpenFile(target, std::strerror(errno)));
  std::FILE* file = ::fdopen(fd, "wb");
  if (!file) {
    const int error = errno;
    ::close(fd);
    ::unlink(name.c_str());
    throw StreamError(msg::cannotOpenFile(target, std::strerror(error)));
  }
  l.Names.insert(name);
  return {std::move(name), file};
}

void discardTemporaryFile(const std::string& name) {
  Listing& l = listing();
  std::lock_guard guard(l.Lock);
  ::unlink(name.c_str());
  l.Names.erase(name);
}

void replaceTargets(const std::vector<Replacement>& moves) {
  Listing& l = listing();
  std::lock_guard guard(l.Lock);
  struct Done {
    const Replacement* Move;
    std::string OldFile;  // the target's old file, kept until every move is done; empty: none
  };
  for (const Replacement& m : moves) checkReplaceableTarget(m.Target);  // what came since it was opened
  std::vector<Done> done;
  const auto undo = [&] {
    for (auto it = done.rbegin(); it != done.rend(); ++it) {
      ::rename(it->Move->Target.c_str(), it->Move->Temporary.c_str());
      if (!it->OldFile.empty()) ::rename(it->OldFile.c_str(), it->Move->Target.c_str());
    }
  };
  for (const Replacement& m : moves) {
    Done step{&m, {}};
    if (moves.size() > 1 && ::access(m.Target.c_str(), F_OK) == 0) {
      step.OldFile = temporaryNameFor(m.Target);
      if (::rename(m.Target.c_str(), step.OldFile.c_str()) != 0) step.OldFile.clear();
    }
    if (::rename(m.Temporary.c_str(), m.Target.c_str()) != 0) {
      const std::string reason = std::strerror(errno);
      if (!step.OldFile.empty()) ::rename(step.OldFile.c_str(), m.Target.c_str());
      undo();
      throw StreamError(msg::cannotReplaceFile(m.Target, reason));
    }
    done.push_back(std::move(step));
  }
  for (const Done& d : done) {
    if (!d.OldFile.empty()) ::unlink(d.OldFile.c_str());
    l.Names.erase(d.Move->Temporary);
  }
}

namespace {

/// Calls found(target name, process, path) for each temporary file in
/// target's folder that another process made.
void forEachForeignTemporary(const std::string& target,
                             const std::function<void(std::string_view, pid_t, const std::filesystem::path&)>& found) {
  const std::filesystem::path folder = std::filesystem::path(target).parent_path();
  std::error_code ec;
  std::filesystem::directory_iterator entries(folder.empty() ? "." : folder, ec), end;
  for (; !ec && entries != end; entries.increment(ec)) {
    const std::string name = entries->path().filename().string();
    const auto owner = ownerOf(name);
    if (owner && owner->first != ::getpid()) found(owner->second, owner->first, entries->path());
  }
}

}  // namespace

void removeStaleTemporaryFiles(const std::string& target,
                               const std::function<bool(std::string_view targetName)>& ours) {
  forEachForeignTemporary(target, [&](std::string_view targetName, pid_t process, const std::filesystem::path& path) {
    if (ours(targetName) && processGone(process)) ::unlink(path.c_str());
  });
}

void StaleTemporaryFiles::RemoveFor(const std::string& target) {
  const std::filesystem::path path(target);
  const std::string folder = path.parent_path().string();
  auto listed = m_folders.find(folder);
  if (listed == m_folders.end()) {
    listed = m_folders.emplace(folder, std::multimap<std::string, Left>{}).first;
    forEachForeignTemporary(target, [&](std::string_view targetName, pid_t process, const std::filesystem::path& file) {
      listed->second.emplace(std::string(targetName), Left{process, file.string()});
    });
  }
  const auto [first, last] = listed->second.equal_range(path.filename().string());
  for (auto it = first; it != last; ++it)
    if (processGone(static_cast<pid_t>(it->second.Process))) ::unlink(it->second.Path.c_str());
  listed->second.erase(first, last);
}

void removeTemporaryFilesBeforeExit() {
  Listing& l = listing();
  l.Lock.lock();  // held until the process ends
  for (const std::string& name : l.Names) ::unlink(name.c_str());
}

}  // namespace bevaro
