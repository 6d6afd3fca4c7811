// Bad input from outside (issue 15): every damaged or extreme input gets the
// system's message naming the file, exit code 1, no crash under the
// sanitizers, and stays well under 1 GB of memory.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "cli/run_program.h"
#include "cli/shapes_metafile.h"
#include "platform/stream.h"

namespace {

namespace fs = std::filesystem;
using bevaro::test::ProgramRun;

constexpr long long kMemoryCeiling = 1024ll * 1024 * 1024;

std::string fixture(const std::string& name) { return std::string(BEVARO_TEST_DATA) + "/" + name; }

std::string temp(const std::string& name) { return (fs::temp_directory_path() / ("bevaro_bad_" + name)).string(); }

std::string written(const std::string& name, const std::string& bytes) {
  bevaro::writeFileAtomically(temp(name), bytes);
  return temp(name);
}

struct BadInput {
  std::string Name;
  std::string Args;
  int ExitCode;
  std::string Message;
};

void PrintTo(const BadInput& c, std::ostream* out) { *out << c.Name; }

class BadInputRefusal : public testing::TestWithParam<BadInput> {};

TEST_P(BadInputRefusal, GetsTheSystemsMessage) {
  const BadInput& c = GetParam();
  const ProgramRun r = bevaro::test::runBevaro(c.Args, "QT_QPA_PLATFORM=offscreen ");
  EXPECT_EQ(r.ExitCode, c.ExitCode) << r.Out;
  EXPECT_NE(r.Out.find(c.Message), std::string::npos) << r.Out;
  EXPECT_EQ(r.Out.find("runtime error"), std::string::npos) << r.Out;  // UBSan
  EXPECT_EQ(r.Out.find("QPainter"), std::string::npos) << r.Out;
  EXPECT_LT(bevaro::test::peakChildMemory(), kMemoryCeiling);
}

// The first record of a metafile that is not its header.
std::string headerless() {
  std::string bytes = bevaro::readFile(bevaro::test::shapesMetafile());
  bytes[0] = 2;  // record type 2 (a polyline) where the header must be
  return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Issue15, BadInputRefusal,
    testing::Values(
        // A header frame of 40000 x 40000 pixels: refused before any raster exists.
        BadInput{"HugeFrame", "render " + fixture("cli/huge_frame.emf") + " -o " + temp("huge.png"), 1,
                 "Immagine troppo grande: 40000 x 40000 pixel (al massimo 67108864 pixel)."},
        BadInput{"HugeFrameAsSvg", "render " + fixture("cli/huge_frame.emf") + " -o " + temp("huge.svg"), 1,
                 "Immagine troppo grande: 40000 x 40000 pixel"},
        // A zoom within its range that still asks for too large a raster.
        BadInput{"LargestZoom", "render " + bevaro::test::shapesMetafile() + " -o " + temp("zoom.png") + " --zoom 6400",
                 1, "Immagine troppo grande: 12800 x 9664 pixel"},
        // Messages reach the terminal encoded once, and name the file.
        BadInput{"HeaderlessMetafile", "render " + written("headerless.emf", headerless()) + " -o " + temp("h.png"), 1,
                 temp("headerless.emf") + ": Metafile non valido: il primo record non è l'intestazione"},
        BadInput{"MissingFile", "render " + temp("nowhere.emf") + " -o " + temp("n.png"), 1,
                 "Impossibile aprire il file " + temp("nowhere.emf")},
        BadInput{"MalformedSource",
                 "template build " + written("malformed.json", "{\"pages\": [\n  {\"objects\": [1,]}]}") + " -o " +
                     temp("m.bvf"),
                 1, temp("malformed.json") + ": Sorgente JSON del modello non valida: testo JSON malformato alla riga 2"},
        BadInput{"UnknownKey",
                 "template build " + written("unknown.json", R"({"pages": [{"objects": [{"kind": "memo", "lfet": 3}]}]})") +
                     " -o " + temp("u.bvf"),
                 1, "modello.pages[0].objects[0].lfet: chiave sconosciuta"}));

TEST(BadInput, ObjectsAtTheEdgeOfTheIntegerRangeAreShown) {
  // Issue 15: a top of 2147483647 overflowed while the object's rectangle was computed.
  const std::string source = written("edge.json", R"({"pages": [{"objects": [
      {"kind": "memo", "left": 10, "top": 2147483647, "width": 100, "height": 20, "memo": ["x"]},
      {"kind": "memo", "left": -2147483648, "top": -2147483648, "width": 2147483647, "height": 2147483647,
       "frameFlags": 15, "frameWidth": 3, "visible": false},
      {"kind": "memo", "left": 20, "top": 40, "width": 2147483647, "height": 2147483647, "frameFlags": 5},
      {"kind": "band", "bandType": "btMasterData", "top": 2147483647, "height": 2147483647},
      {"kind": "picture", "left": 2147483647, "width": 2147483647, "height": -2147483648},
      {"kind": "subreport", "top": 2147483600, "height": 2147483647, "subPage": 0}]}]})");
  const ProgramRun r = bevaro::test::runBevaro("template show " + source + " -o " + temp("edge.png"),
                                               "QT_QPA_PLATFORM=offscreen ");
  EXPECT_EQ(r.ExitCode, 0) << r.Out;
  EXPECT_EQ(r.Out.find("runtime error"), std::string::npos) << r.Out;
}

}  // namespace
