// `bevaro render` as users run it: the real program on real files.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "cli/run_program.h"
#include "cli/shapes_metafile.h"
#include "platform/stream.h"

namespace {

using bevaro::test::ProgramRun;

// Runs the program on Qt's offscreen platform.
ProgramRun bevaro(const std::string& args) { return bevaro::test::runBevaro(args, "QT_QPA_PLATFORM=offscreen "); }

std::string temp(const std::string& name) {
  return (std::filesystem::temp_directory_path() / ("bevaro_render_" + name)).string();
}

// Path to the shapes metafile fixture, computed once when the file is loaded.
const std::string kFixture = bevaro::test::shapesMetafile();

/// Width and height from a PNG's header.
std::pair<int, int> pngSize(const std::string& path) {
  // Reads the IHDR fields of the PNG format: big-endian width at byte 16 and height at byte 20.
  const std::string b = bevaro::readFile(path);
  const auto be32 = [&](std::size_t at) {
    return (static_cast<unsigned char>(b[at]) << 24) | (static_cast<unsigned char>(b[at + 1]) << 16) |
           (static_cast<unsigned char>(b[at + 2]) << 8) | static_cast<unsigned char>(b[at + 3]);
  };
  return {be32(16), be32(20)};
}

TEST(RenderCommand, WritesPngAtTheZoomAndPdf) {
  const std::string png = temp("shapes.png");
  // Without a runtime folder Qt would tell so on stderr; the command says nothing.
  const ProgramRun r = bevaro::test::runBevaro("render '" + kFixture + "' -o '" + png + "' --zoom 200",
                                               "env -u XDG_RUNTIME_DIR QT_QPA_PLATFORM=offscreen ");
  ASSERT_EQ(r.ExitCode, 0) << r.Out;
  EXPECT_EQ(r.Out, "");
  EXPECT_EQ(pngSize(png), (std::pair<int, int>{400, 302}));  // a 200 x 151 picture at 200 %
  const std::string pdf = temp("shapes.pdf");
  ASSERT_EQ(bevaro("render '" + kFixture + "' -o '" + pdf + "'").ExitCode, 0);
  EXPECT_EQ(bevaro::readFile(pdf).substr(0, 5), "%PDF-");
}

TEST(RenderCommand, RefusalsAndTheirExitCodes) {
  // These usage errors exit with 2, unlike failures on a file, which exit with 1.
  EXPECT_EQ(bevaro("render '" + kFixture + "'").ExitCode, 2);  // no -o
  EXPECT_EQ(bevaro("render '" + kFixture + "' -o x.png --zoom zero").ExitCode, 2);
  EXPECT_EQ(bevaro("render '" + kFixture + "' -o x.png --page 2").ExitCode, 2);

  const std::string damaged = temp("damaged.emf");
  std::string bytes = bevaro::readFile(kFixture);
  // Dropping the last 8 bytes must give the truncation message, not a crash or a partial image.
  bytes.resize(bytes.size() - 8);  // the EOF record cut short
  bevaro::writeFileAtomically(damaged, bytes);
  const ProgramRun r = bevaro("render '" + damaged + "' -o '" + temp("damaged.png") + "'");
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_NE(r.Out.find("Metafile non valido: file troncato."), std::string::npos) << r.Out;

  // A .gif extension is refused with exit code 1.
  const ProgramRun format = bevaro("render '" + kFixture + "' -o out.gif");
  EXPECT_EQ(format.ExitCode, 1);
  EXPECT_NE(format.Out.find("Formato di uscita non supportato"), std::string::npos) << format.Out;
}

}  // namespace
