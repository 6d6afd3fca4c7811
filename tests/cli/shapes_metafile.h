#pragma once
// A small metafile for the command-line tests, made with the project's own
// builder: a 200 x 151 picture with a filled polygon.

#include <filesystem>
#include <string>

#include "graphics/emf_test_builder.h"
#include "platform/stream.h"

namespace bevaro::test {

/// The path of the metafile, written once per test program.
inline const std::string& shapesMetafile() {
  static const std::string path = [] {
    const std::string p = (std::filesystem::temp_directory_path() / "bevaro_cli_shapes.emf").string();
    writeFileAtomically(p, EmfBuilder(200, 151)
                               .Add(emf::SelectObject, {emf::kStockFlag | emf::BlackBrush})
                               .Add(emf::Polygon, {10, 10, 99, 49, 3, 10, 10, 100, 10, 100, 50})
                               .Bytes());
    return p;
  }();
  return path;
}

}  // namespace bevaro::test
