#pragma once
// Several files replaced all or nothing: the pages of one output, the
// documents of one batch. Each is written beside its target under a temporary
// name; Commit puts them all in place only when every one is ready.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/stream.h"

namespace bevaro {

class StaleTemporaryFiles;

class AtomicFileSet {
 public:
  /// ours tells, by file name, which targets in target's folder belong to such
  /// a set: temporary files that a killed run left for them are removed.
  AtomicFileSet(const std::string& target, const std::function<bool(std::string_view targetName)>& ours);
  /// A set whose members lie anywhere: each sweeps only what a killed run
  /// left for its own target.
  AtomicFileSet();
  ~AtomicFileSet();
  AtomicFileSet(const AtomicFileSet&) = delete;
  AtomicFileSet& operator=(const AtomicFileSet&) = delete;

  /// A new member, open for writing; close it when written, so that a set of
  /// many files never holds them all open. Throws StreamError when the target
  /// is no regular file or the folder refuses the file.
  AtomicFileStream& Add(const std::string& target);
  std::size_t Count() const { return m_files.size(); }

  /// Closes what is open and renames every member over its target. When one
  /// fails, every target is as it was and StreamError tells why. Destroyed
  /// without Commit, the set removes what it wrote.
  void Commit();

 private:
  std::vector<std::unique_ptr<AtomicFileStream>> m_files;
  // Set when each member sweeps what a killed run left for its own target.
  std::unique_ptr<StaleTemporaryFiles> m_stale;
};

/// The one file an output writes: on its own it replaces its target when
/// finished; given a set, it is put in place with the set's other members.
class OutputFile {
 public:
  /// Throws StreamError as AtomicFileStream does.
  OutputFile(const std::string& target, AtomicFileSet* set);
  AtomicFileStream& File() { return *m_file; }
  void Finish();

 private:
  std::unique_ptr<AtomicFileStream> m_own;
  AtomicFileStream* m_file;
};

}  // namespace bevaro
