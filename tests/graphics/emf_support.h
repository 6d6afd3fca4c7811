#pragma once
// Helpers of the metafile tests: recording on the real canvas, and the strict
// reading that holds what we write to the format.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "graphics/emf_format.h"
#include "graphics/emf_reader.h"
#include "graphics/emf_validation.h"
#include "graphics/metafile.h"
#include "graphics/metafile_canvas.h"

namespace bevaro::test {

inline Metafile record(int width, int height, const std::function<void(Canvas&)>& draw) {
  Metafile m;
  m.SetSize(width, height);
  MetafileCanvas canvas(m);
  draw(canvas);
  canvas.Close();
  return m;
}

inline std::vector<EmfRecord> recordsOfType(const Metafile& m, std::uint32_t type) {
  std::vector<EmfRecord> found;
  for (const EmfRecord& r : readEmfRecords(m.Bytes()))
    if (r.Type == type) found.push_back(r);
  return found;
}

/// Whether the strict reading finds nothing wrong with the metafile.
inline ::testing::AssertionResult isSound(const Metafile& m) {
  const std::vector<std::string> problems = emfProblems(m.Bytes());
  if (problems.empty()) return ::testing::AssertionSuccess();
  auto failure = ::testing::AssertionFailure();
  for (const std::string& p : problems) failure << p << "\n";
  return failure;
}

}  // namespace bevaro::test
