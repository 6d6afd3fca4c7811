// Issue 19: names in eight scripts go from a real SQLite database to a PDF and a
// text file whole, a Japanese paragraph wraps in a narrow memo, and a template
// with such texts keeps them through version 30.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/run_program.h"
#include "support/command_output.h"

namespace bevaro {
namespace {

namespace fs = std::filesystem;

// Prepares one fixture template against a SQLite database built fresh for each test. The results
// are read back through pdftotext, pdffonts and the text output to check three things: names in
// several scripts survive byte for byte, a Japanese paragraph wrapped over several lines rejoins
// exactly, and building and dumping the template are stable. SetUp makes a folder named by the
// process id and fills it with the database and data description. prepare writes each output
// there, and TearDown deletes the whole folder.
const fs::path kFixtures = fs::path(BEVARO_TEST_DATA) / "engine" / "scripts";
// Each entry must be found as an exact UTF-8 substring in both the PDF's extracted text and the
// text file, so people and places from several scripts are covered.
const char* const kNames[] = {"Stanisław Wójcik", "Jiří Dvořák", "Şükrü Öztürk", "Nguyễn Thị Hương",
                              "Γιώργος Παπαδόπουλος", "Дмитрий Иванов", "王小明", "山田太郎",
                              "Łódź", "İstanbul", "Θεσσαλονίκη", "Санкт-Петербург", "北京", "東京"};
// The wrap test joins the paragraph's printed lines and compares them with this byte for byte.
const std::string kParagraph =
    "吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。"
    "何でも薄暗いじめじめした所でニャーニャー泣いていた事だけは記憶している。";

std::string readAll(const fs::path& path) {
  std::ostringstream s;
  // Binary mode keeps the bytes as written, so UTF-8 texts compare exactly.
  s << std::ifstream(path, std::ios::binary).rdbuf();
  return s.str();
}

class Scripts : public testing::Test {
 protected:
  void SetUp() override {
    m_dir = fs::temp_directory_path() / ("bevaro-scripts-" + std::to_string(::getpid()));
    fs::create_directories(m_dir);
    test::commandOutput("sqlite3 '" + (m_dir / "scripts.sqlite").string() + "' < '" +
                        (kFixtures / "scripts.sql").string() + "'");
    // overwrite_existing lets the copy succeed if a folder with the same process id was left by an
    // earlier run that never reached TearDown.
    fs::copy_file(kFixtures / "scripts.data.json", m_dir / "scripts.data.json", fs::copy_options::overwrite_existing);
  }
  void TearDown() override { fs::remove_all(m_dir); }

  test::ProgramRun prepare(const std::string& templatePath, const std::string& output) {
    return test::runBevaro("prepare '" + templatePath + "' --data '" + (m_dir / "scripts.data.json").string() +
                           "' -o '" + (m_dir / output).string() + "'");
  }
  std::string path(const std::string& name) const { return (m_dir / name).string(); }

  fs::path m_dir;
};

TEST_F(Scripts, EveryNameComesBackExactlyFromThePdfAndTheTextFile) {
  const std::string source = (kFixtures / "scripts.json").string();
  for (const char* out : {"s.pdf", "s.txt"}) {
    const auto run = prepare(source, out);
    ASSERT_EQ(run.ExitCode, 0) << run.Out;
    EXPECT_EQ(run.Out, "");
  }
  const std::string pdf = test::commandOutput("pdftotext '" + path("s.pdf") + "' -");
  const std::string text = readAll(path("s.txt"));
  for (const char* name : kNames) {
    EXPECT_NE(pdf.find(name), std::string::npos) << name << " in\n" << pdf;
    EXPECT_NE(text.find(name), std::string::npos) << name;
  }
  // The faces that drew them are embedded: the chosen one and the fallback for Chinese and Japanese.
  const std::string fonts = test::commandOutput("pdffonts '" + path("s.pdf") + "'");
  EXPECT_NE(fonts.find("LiberationSans"), std::string::npos) << fonts;
  EXPECT_NE(fonts.find("NotoSansCJK"), std::string::npos) << fonts;
}

TEST_F(Scripts, AJapaneseParagraphWrapsAndItsLinesGiveItBack) {
  const auto run = prepare((kFixtures / "scripts.json").string(), "s.txt");
  ASSERT_EQ(run.ExitCode, 0) << run.Out;
  std::istringstream lines(readAll(path("s.txt")));
  std::string line, joined;
  int count = 0;
  while (std::getline(lines, line)) {
    // Each line ends with a tab and its text. With no tab, rfind gives npos and npos + 1 wraps to
    // 0, so the whole line is taken.
    const std::string text = line.substr(line.rfind('\t') + 1);
    if (text.empty() || kParagraph.find(text) == std::string::npos) continue;
    // A CJK character takes 3 bytes in UTF-8, so a text under 6 bytes is a single character, too
    // short to be a wrapped line.
    if (text.size() < 6) continue;  // a name that happens to be in the paragraph
    joined += text;
    ++count;
  }
  // More than three pieces proves the paragraph really wrapped instead of fitting on one line.
  EXPECT_GT(count, 3);
  EXPECT_EQ(joined, kParagraph);
}

TEST_F(Scripts, ATemplateWithTextsBeyondCp1252GoesThroughVersion30Unchanged) {
  const std::string source = (kFixtures / "scripts.json").string();
  ASSERT_EQ(test::runBevaro("template build '" + source + "' -o '" + path("a.bvf") + "'").ExitCode, 0);
  // The first byte of a built template holds its version.
  EXPECT_EQ(static_cast<unsigned char>(readAll(path("a.bvf"))[0]), 30);
  ASSERT_EQ(test::runBevaro("template dump '" + path("a.bvf") + "' -o '" + path("a.json") + "'").ExitCode, 0);
  ASSERT_EQ(test::runBevaro("template build '" + path("a.json") + "' -o '" + path("b.bvf") + "'").ExitCode, 0);
  ASSERT_EQ(test::runBevaro("template dump '" + path("b.bvf") + "' -o '" + path("b.json") + "'").ExitCode, 0);
  EXPECT_EQ(readAll(path("a.json")), readAll(path("b.json")));
  // Equal JSON and equal bytes after a second build show that dump and build lose nothing between
  // them.
  EXPECT_EQ(readAll(path("a.bvf")), readAll(path("b.bvf")));
  EXPECT_NE(readAll(path("a.json")).find(kParagraph), std::string::npos);

  const auto run = prepare(path("a.bvf"), "a.txt");
  ASSERT_EQ(run.ExitCode, 0) << run.Out;
  EXPECT_NE(readAll(path("a.txt")).find("Nomi in otto scritture — Ünïcödé"), std::string::npos);
}

}  // namespace
}  // namespace bevaro
