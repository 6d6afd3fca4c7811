/*
 * Writes each member under a temporary name and puts them all in place together. Stale temporaries
 * are swept once per folder by the matching constructor, or per target on each Add when the set
 * was made without one; OutputFile routes a single file either through its own stream or through a
 * set.
 */
#include "platform/atomic_file_set.h"

#include "platform/temporary_files.h"

namespace bevaro {

AtomicFileSet::AtomicFileSet(const std::string& target,
                             const std::function<bool(std::string_view targetName)>& ours) {
  removeStaleTemporaryFiles(target, ours);
}

AtomicFileSet::AtomicFileSet() : m_stale(std::make_unique<StaleTemporaryFiles>()) {}

AtomicFileSet::~AtomicFileSet() = default;

AtomicFileStream& AtomicFileSet::Add(const std::string& target) {
  if (m_stale) m_stale->RemoveFor(target);
  return *m_files.emplace_back(new AtomicFileStream(target, AtomicFileStream::MemberOfSet{}));
}

void AtomicFileSet::Commit() {
  std::vector<Replacement> moves;
  moves.reserve(m_files.size());
  for (auto& f : m_files) {
    f->Close();
    moves.push_back({f->m_temp, f->m_target});
  }
  replaceTargets(moves);
  // Marked only after replaceTargets returns, so a throw leaves every member uncommitted.
  for (auto& f : m_files) f->m_committed = true;
}

// m_own is declared before m_file, so it already exists when m_file takes m_own.get().
OutputFile::OutputFile(const std::string& target, AtomicFileSet* set)
    : m_own(set ? nullptr : std::make_unique<AtomicFileStream>(target)), m_file(set ? &set->Add(target) : m_own.get()) {}

void OutputFile::Finish() {
  if (m_own) m_own->Commit();
  else m_file->Close();
}

}  // namespace bevaro
