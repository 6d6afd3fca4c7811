#pragma once
// Helpers of the metafile tests: recording on the real canvas, and the
// independent reader from Debian's emf2svg package run as a program.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "graphics/emf_format.h"
#include "graphics/emf_reader.h"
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

/// Whether emf2svg-conv reads the metafile without complaint (exit status 0
/// and an SVG written).
inline ::testing::AssertionResult acceptedByEmf2Svg(const Metafile& m, const std::string& name) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(BEVARO_BINARY_DIR) / "emf2svg";
  fs::create_directories(dir);
  const fs::path emf = dir / (name + ".emf"), svg = dir / (name + ".svg");
  m.SaveToFile(emf.string());
  fs::remove(svg);
  const std::string command =
      "emf2svg-conv -i '" + emf.string() + "' -o '" + svg.string() + "' > /dev/null 2>&1";
  const int status = std::system(command.c_str());
  if (status != 0) return ::testing::AssertionFailure() << "emf2svg-conv failed on " << emf;
  if (!fs::exists(svg) || fs::file_size(svg) == 0)
    return ::testing::AssertionFailure() << "emf2svg-conv wrote no SVG for " << emf;
  return ::testing::AssertionSuccess();
}

}  // namespace bevaro::test
