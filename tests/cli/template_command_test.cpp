// `bevaro template dump` and `bevaro template build` as users run them.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/stream.h"
#include "cli/run_program.h"

namespace {

using bevaro::test::ProgramRun;

// Drives `template build` and `template dump` through the shell. A fixed source is built, dumped
// and rebuilt to the same bytes. A truncated template and a malformed source must fail with exit 1
// and a message, and a missing argument with 2. Two parameterized suites then cover every template
// kept in the tree. Each source must build silently, and each source or built file must round trip
// through dump and build unchanged and dump as JSON the schema validator accepts. Outputs go to
// fixed names in the temp folder through temp and are left there.
ProgramRun bevaro(const std::string& args) { return bevaro::test::runBevaro(args); }

std::string temp(const std::string& name) {
  return (std::filesystem::temp_directory_path() / ("bevaro_template_" + name)).string();
}

const std::string kSource = std::string(BEVARO_TEST_DATA) + "/engine/ordini.json";

TEST(TemplateCommand, BuildThenDumpThenBuildGivesTheSameTemplate) {
  auto first = bevaro("template build " + kSource + " -o " + temp("a.bvf"));
  ASSERT_EQ(first.ExitCode, 0) << first.Out;
  std::string bytes = bevaro::readFile(temp("a.bvf"));
  // The first byte is the format version, 29 for this source.
  EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 29);

  auto dumped = bevaro("template dump " + temp("a.bvf") + " -o " + temp("a.json"));
  ASSERT_EQ(dumped.ExitCode, 0) << dumped.Out;
  std::string json = bevaro::readFile(temp("a.json"));
  EXPECT_NE(json.find("\"dataSet\": \"Dati.Ordini\""), std::string::npos);  // kept without any form
  EXPECT_NE(json.find("\"bandType\": \"btDetailData\""), std::string::npos);

  ASSERT_EQ(bevaro("template build " + temp("a.json") + " -o " + temp("b.bvf")).ExitCode, 0);
  // The rebuild from the dumped JSON must match the first build byte for byte.
  EXPECT_EQ(bevaro::readFile(temp("b.bvf")), bytes);

  // On stdout the schema is found from the current folder, in a file from the file's folder.
  auto toStdout = bevaro("template dump " + temp("a.bvf"));
  // Searching from index 2 passes over a newline at index 0 or 1, so both texts are cut at a later
  // newline. They are then compared past their start, where the schema path differs between stdout
  // and a file.
  const auto afterSchema = [](const std::string& text) { return text.substr(text.find('\n', 2)); };
  EXPECT_EQ(afterSchema(toStdout.Out), afterSchema(json));
  // In a file the schema path is relative to the file's folder, here the temp folder.
  EXPECT_NE(json.find("\"$schema\": \"" + std::filesystem::relative(BEVARO_SCHEMA, std::filesystem::temp_directory_path()).string() + "\""), std::string::npos) << json.substr(0, 200);
}

TEST(TemplateCommand, DamagedTemplateFailsWithTheLoadMessage) {
  ASSERT_EQ(bevaro("template build " + kSource + " -o " + temp("c.bvf")).ExitCode, 0);
  // Keeping only 120 bytes of a valid template cuts off the rest, so loading fails partway.
  bevaro::writeFileAtomically(temp("cut.bvf"), bevaro::readFile(temp("c.bvf")).substr(0, 120));
  auto r = bevaro("template dump " + temp("cut.bvf"));
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_NE(r.Out.find("[Errore, errore] Non è stato possibile terminare la fase di caricamento del report."),
            std::string::npos)
      << r.Out;
  EXPECT_NE(r.Out.find(temp("cut.bvf") + ": il modello non è stato caricato"), std::string::npos) << r.Out;
  EXPECT_EQ(r.Out.find("\"pages\""), std::string::npos);  // no JSON of the empty page
}

TEST(TemplateCommand, WrongSourceOrCommandLine) {
  bevaro::writeFileAtomically(temp("bad.json"), R"({"pages": [{"objects": [{"kind": 7}]}]})");
  auto bad = bevaro("template build " + temp("bad.json") + " -o " + temp("bad.bvf"));
  EXPECT_EQ(bad.ExitCode, 1);
  EXPECT_NE(bad.Out.find(temp("bad.json") + ": "), std::string::npos) << bad.Out;
  // The message names where in the source the bad value sits: kind is the number 7 here.
  EXPECT_NE(bad.Out.find("modello.pages[0].objects[0].kind"), std::string::npos) << bad.Out;
  EXPECT_FALSE(std::filesystem::exists(temp("bad.bvf")));

  EXPECT_EQ(bevaro("template build " + kSource).ExitCode, 2);  // no -o
  EXPECT_EQ(bevaro("template dump").ExitCode, 2);
}

// Every template the project keeps: the template sources (JSON with pages)
// and template files among its fixtures, samples, benchmarks and fuzz seeds.
std::vector<std::string> templateFixtures() {
  // Two levels above the test data is the project root; normalizing it makes lexically_relative
  // give names like tests/fixtures/x.json.
  const std::filesystem::path root = (std::filesystem::path(BEVARO_TEST_DATA) / ".." / "..").lexically_normal();
  std::vector<std::string> found;
  for (const char* folder : {"tests/fixtures", "resources", "bench", "fuzz/corpus/fuzz_template"})
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
      if (entry.is_symlink()) continue;  // another name for a template already listed
      const std::filesystem::path& path = entry.path();
      const std::string name = path.filename().string();
      // Only JSON holding a "pages" key counts as a template source; schemas and other JSON files
      // are left out.
      const bool source = path.extension() == ".json" && !name.ends_with(".schema.json") &&
                          bevaro::readFile(path.string()).find("\"pages\"") != std::string::npos;
      if (source || path.extension() == ".bvf")
        found.push_back(path.lexically_relative(root).string());
    }
  // Directory order is unspecified, so sorting keeps the parameter list, and so the test names,
  // the same on every machine.
  std::sort(found.begin(), found.end());
  return found;
}

std::vector<std::string> templateSources() {
  std::vector<std::string> sources;
  for (const std::string& f : templateFixtures())
    if (f.ends_with(".json")) sources.push_back(f);
  return sources;
}

std::filesystem::path fixturePath(const std::string& relative) {
  return std::filesystem::path(BEVARO_TEST_DATA) / ".." / ".." / relative;
}

std::string testName(const testing::TestParamInfo<std::string>& info) {
  std::string name = info.param;
  // Test names may hold only letters, digits and underscores, so tests/fixtures/a.json becomes
  // tests_fixtures_a_json.
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

// The template sources stay buildable as the source format grows.
class SampleSource : public testing::TestWithParam<std::string> {};

TEST_P(SampleSource, BuildsWithoutAWord) {
  const std::filesystem::path source = fixturePath(GetParam());
  // testName only reads the parameter, so an index of 0 lets it name the output file too.
  const std::string out = temp("sample_" + testName({GetParam(), 0}) + ".bvf");
  auto r = bevaro("template build " + source.string() + " -o " + out);
  EXPECT_EQ(r.ExitCode, 0);
  EXPECT_EQ(r.Out, "");  // no warning about the data modules, which only a preparation names
  EXPECT_TRUE(std::filesystem::exists(out));
}

// ValuesIn calls templateSources when the suite is registered at start-up, so the list reflects
// the tree at that moment.
INSTANTIATE_TEST_SUITE_P(Sources, SampleSource, testing::ValuesIn(templateSources()), testName);

// Every template dumps as words, valid against the schema (checked by a
// standard validator), and survives dump, build, dump unchanged.
class TemplateFixture : public testing::TestWithParam<std::string> {};

TEST_P(TemplateFixture, DumpsAsValidWordsAndRoundTripsExactly) {
  const std::filesystem::path fixture = fixturePath(GetParam());
  const std::string stem = temp("readable_" + testName({GetParam(), 0}));
  // A template file is first dumped as it is: its own bytes may be of an older version.
  std::string source = fixture.string();
  if (fixture.extension() == ".bvf") {
    source = stem + "0.json";
    ASSERT_EQ(bevaro("template dump " + fixture.string() + " -o " + source).ExitCode, 0);
  }
  // Comparing the second cycle with the first, and not with the fixture, allows an older file or a
  // hand-formatted source to differ from what build and dump produce.
  ASSERT_EQ(bevaro("template build " + source + " -o " + stem + "1.bvf").ExitCode, 0);
  ASSERT_EQ(bevaro("template dump " + stem + "1.bvf -o " + stem + "1.json").ExitCode, 0);
  ASSERT_EQ(bevaro("template build " + stem + "1.json -o " + stem + "2.bvf").ExitCode, 0);
  ASSERT_EQ(bevaro("template dump " + stem + "2.bvf -o " + stem + "2.json").ExitCode, 0);
  EXPECT_EQ(bevaro::readFile(stem + "2.bvf"), bevaro::readFile(stem + "1.bvf"));
  EXPECT_EQ(bevaro::readFile(stem + "2.json"), bevaro::readFile(stem + "1.json"));

  // The first dump is validated; stderr is joined so a failure shows the validator's complaints.
  const std::string validate = std::string("python3 ") + BEVARO_TEST_SOURCE + "/validate_template_source.py " +
                               BEVARO_SCHEMA + " " + stem + "1.json 2>&1";
  FILE* pipe = popen(validate.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string problems;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) problems.append(buffer, n);
  const int status = pclose(pipe);
  // A validator killed by a signal also fails, since WIFEXITED is then false.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << problems;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, TemplateFixture, testing::ValuesIn(templateFixtures()), testName);

}  // namespace
