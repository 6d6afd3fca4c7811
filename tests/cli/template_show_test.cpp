// `bevaro template show` run as users run it (issue 7): a template holding every
// object kind becomes a PNG, a PDF, an SVG and an enhanced metafile of its
// design view; wrong pages and damaged templates fail with a message.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include "cli/run_program.h"

namespace {

namespace fs = std::filesystem;

using bevaro::test::ProgramRun;

// Builds the every_object.json source into a template in a folder named by the process id, then
// runs `template show` on it. The output's extension chooses PNG, PDF, SVG or EMF, and each file's
// leading signature bytes are checked. Page choice, an unknown extension, showing the source
// directly and a truncated template are also covered; TearDown removes the folder.
ProgramRun bevaro(const std::string& args) { return bevaro::test::runBevaro(args); }

std::string head(const fs::path& file, std::size_t n) {
  std::ifstream in(file, std::ios::binary);
  std::string bytes(n, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(n));
  // Resizing to gcount means a file shorter than n gives fewer bytes, not trailing NULs, so a
  // 3-byte file never matches a 4-byte signature.
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

class TemplateShow : public testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("template_show_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const ProgramRun built = bevaro("template build " + std::string(BEVARO_TEST_DATA) + "/cli/every_object.json -o " +
                             (dir / "every.bvf").string());
    // A failing ASSERT in SetUp ends the test before its body runs.
    ASSERT_EQ(built.ExitCode, 0) << built.Out;
  }
  void TearDown() override { fs::remove_all(dir); }

  ProgramRun show(const std::string& output, const std::string& more = "") {
    return bevaro("template show " + (dir / "every.bvf").string() + " -o " + (dir / output).string() + more);
  }

  fs::path dir;
};

TEST_F(TemplateShow, WritesEachFormat) {
  for (const char* name : {"page.png", "page.pdf", "page.svg", "page.emf"}) {
    const ProgramRun r = show(name);
    EXPECT_EQ(r.ExitCode, 0) << name << ": " << r.Out;
  }
  EXPECT_EQ(head(dir / "page.png", 4), "\x89PNG");
  EXPECT_EQ(head(dir / "page.pdf", 5), "%PDF-");
  EXPECT_NE(head(dir / "page.svg", 200).find("<svg"), std::string::npos);
  // An EMF header carries the signature " EMF" at bytes 40 to 43.
  EXPECT_EQ(head(dir / "page.emf", 44).substr(40), " EMF");  // the header's signature
}

TEST_F(TemplateShow, ChoosesThePage) {
  EXPECT_EQ(show("second.png", " --page 2").ExitCode, 0);
  const ProgramRun beyond = show("third.png", " --page 3");
  // Asking for page 3 of two is a command-line error, exit 2, and writes nothing; an unsupported
  // extension is a run failure, exit 1.
  EXPECT_EQ(beyond.ExitCode, 2);
  EXPECT_NE(beyond.Out.find("il modello ha 2 pagine"), std::string::npos) << beyond.Out;
  EXPECT_FALSE(fs::exists(dir / "third.png"));
  EXPECT_EQ(show("page.gif").ExitCode, 1);
}

TEST_F(TemplateShow, BuildsATemplateSourceOnTheFly) {
  const ProgramRun r = bevaro("template show " + std::string(BEVARO_TEST_DATA) + "/cli/every_object.json -o " +
                              (dir / "source.png").string() + " --page 2");
  EXPECT_EQ(r.ExitCode, 0) << r.Out;
  EXPECT_EQ(head(dir / "source.png", 4), "\x89PNG");
}

TEST_F(TemplateShow, ADamagedTemplateFailsAndWritesNothing) {
  // Only the first 300 bytes of the good template are kept, so it cannot be loaded.
  const std::string bytes = head(dir / "every.bvf", 300);
  std::ofstream(dir / "cut.bvf", std::ios::binary) << bytes;
  const ProgramRun r = bevaro("template show " + (dir / "cut.bvf").string() + " -o " + (dir / "cut.png").string());
  EXPECT_EQ(r.ExitCode, 1) << r.Out;
  EXPECT_FALSE(fs::exists(dir / "cut.png"));
}

}  // namespace
