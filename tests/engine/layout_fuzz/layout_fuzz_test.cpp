// Runs random layouts, each in a child process of its own, so that a crash, a
// stack overflow or a preparation that never ends fails that layout alone.
//
//   layout_fuzz_tests                      the fixed seeds and the kept finds (ctest)
//   layout_fuzz_tests --run FIRST COUNT [BAND]
//                                          COUNT seeds from FIRST, without BAND (a band of the
//                                          model's JSON, to look past a known find); prints
//                                          each failing seed
//   layout_fuzz_tests --print SEED         the seed's layout as JSON
//   layout_fuzz_tests --one SEED|LAYOUT.json FOLDER
//                                          one layout in this process, its files left in FOLDER
//   layout_fuzz_tests --shrink SEED|LAYOUT.json FOLDER [TEXT]
//                                          cuts a failing layout down while it fails the
//                                          same way (and says TEXT), and writes its files into FOLDER
//
// Seeds and kept finds that fail until the preparation is mended are listed,
// with the find they show, in the fixtures' known_finds.txt; the tests skip them.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#include "engine/layout_fuzz/layout_check.h"
#include "engine/layout_fuzz/layout_model.h"

namespace bevaro::layoutfuzz {
namespace {

namespace fs = std::filesystem;

constexpr int kFixedSeeds = 100;
constexpr int kSeedsPerTest = 20;
constexpr unsigned kSecondsPerLayout = 30;

const fs::path kFixtures = fs::path(BEVARO_TEST_DATA) / "engine" / "layout_fuzz";

/// How one layout ended.
struct Outcome {
  std::string Kind;  // empty when every rule held
  std::string Text;  // what the child said (its violations, or a sanitizer's report)
};

std::string readAll(int fd) {
  std::string out;
  char buffer[4096];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<std::size_t>(n));
  return out;
}

/// Prepares and checks the layout in a child process.
Outcome runIsolated(const LayoutModel& model) {
  const fs::path folder = fs::path(BEVARO_BINARY_DIR) / "layout-fuzz" / std::to_string(::getpid());
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return {"harness", "no pipe"};
  std::cout.flush();
  std::cerr.flush();
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeFds[0]);
    ::dup2(pipeFds[1], STDOUT_FILENO);
    ::dup2(pipeFds[1], STDERR_FILENO);
    ::alarm(kSecondsPerLayout);
    int code = 0;
    try {
      const std::vector<Violation> violations = checkLayout(model, folder);
      std::cout << describe(violations);
      code = violations.empty() ? 0 : 3;
    } catch (const std::exception& e) {
      std::cout << "harness: " << e.what() << "\n";
      code = 4;
    }
    std::cout.flush();
    ::_exit(code);
  }
  ::close(pipeFds[1]);
  Outcome out{"", readAll(pipeFds[0])};
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  fs::remove_all(folder);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return out;
  if (out.Text.find("Sanitizer") != std::string::npos || out.Text.find("runtime error:") != std::string::npos)
    out.Kind = "sanitizer";
  else if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM)
    out.Kind = "timeout";
  else if (WIFSIGNALED(status))
    out.Kind = "crash (signal " + std::to_string(WTERMSIG(status)) + ")";
  else if (WEXITSTATUS(status) == 3)
    out.Kind = out.Text.substr(0, out.Text.find(':'));
  else
    out.Kind = "exit " + std::to_string(WEXITSTATUS(status));
  return out;
}

LayoutModel seededLayout(std::uint64_t seed) {
  SeededChoices choices(seed);
  return randomLayout(choices);
}

/// "seed 17" or "case name" to the find it shows.
std::map<std::string, std::string> knownFinds() {
  std::map<std::string, std::string> out;
  std::ifstream in(kFixtures / "known_finds.txt");
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string what, which, find;
    if (line.empty() || line[0] == '#' || !(words >> what >> which >> find)) continue;
    out[what + " " + which] = find;
  }
  return out;
}

std::string shortened(const std::string& text) { return text.size() > 1500 ? text.substr(0, 1500) + "...\n" : text; }

// ---- the tests ----

class FixedSeeds : public testing::TestWithParam<int> {};

TEST_P(FixedSeeds, KeepEveryRule) {
  const auto known = knownFinds();
  for (int seed = GetParam(); seed < GetParam() + kSeedsPerTest; ++seed) {
    if (auto k = known.find("seed " + std::to_string(seed)); k != known.end()) {
      std::cout << "seed " << seed << " skipped: known find " << k->second << "\n";
      continue;
    }
    const Outcome o = runIsolated(seededLayout(seed));
    EXPECT_EQ(o.Kind, "") << "seed " << seed << "\n" << shortened(o.Text);
  }
}

INSTANTIATE_TEST_SUITE_P(LayoutFuzz, FixedSeeds, testing::Range(1, kFixedSeeds + 1, kSeedsPerTest));

class KeptFinds : public testing::TestWithParam<std::string> {};
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(KeptFinds);

TEST_P(KeptFinds, KeepEveryRule) {
  const auto known = knownFinds();
  if (auto k = known.find("case " + GetParam()); k != known.end()) GTEST_SKIP() << "known find " << k->second;
  std::ifstream in(kFixtures / GetParam() / "layout.json");
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const Outcome o = runIsolated(modelFromJson(text));
  EXPECT_EQ(o.Kind, "") << shortened(o.Text);
}

std::vector<std::string> keptFinds() {
  std::vector<std::string> out;
  if (fs::is_directory(kFixtures))
    for (const auto& entry : fs::directory_iterator(kFixtures))
      if (fs::is_regular_file(entry.path() / "layout.json")) out.push_back(entry.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

INSTANTIATE_TEST_SUITE_P(LayoutFuzz, KeptFinds, testing::ValuesIn(keptFinds()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           std::string name = info.param;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

// ---- the commands ----

int runSeeds(int first, int count, const std::string& without) {
  const auto start = std::chrono::steady_clock::now();
  std::map<std::string, int> kinds;
  for (int seed = first; seed < first + count; ++seed) {
    if ((seed - first) % 100 == 0 && seed > first)
      std::cout << "... " << seed - first << " layouts, "
                << std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() << " s\n"
                << std::flush;
    LayoutModel model = seededLayout(static_cast<std::uint64_t>(seed));
    if (!without.empty()) withoutBand(model, without);
    const Outcome o = runIsolated(model);
    if (o.Kind.empty()) continue;
    ++kinds[o.Kind];
    std::cout << "seed " << seed << ": " << o.Kind << "\n" << shortened(o.Text) << std::flush;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  int failed = 0;
  for (const auto& [kind, n] : kinds) {
    std::cout << "  " << kind << ": " << n << "\n";
    failed += n;
  }
  std::cout << count << " layouts from seed " << first << ", " << failed << " failed, " << seconds << " s\n";
  return failed ? 1 : 0;
}

/// A layout named by its seed or its file.
LayoutModel namedLayout(const std::string& what) {
  if (!fs::is_regular_file(what)) return seededLayout(std::stoull(what));
  std::ifstream in(what);
  return modelFromJson(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
}

int runOne(const std::string& what, const fs::path& folder) {
  const std::vector<Violation> violations = checkLayout(namedLayout(what), folder);
  std::cout << describe(violations);
  return violations.empty() ? 0 : 1;
}

int shrink(const std::string& what, const fs::path& folder, const std::string& said) {
  LayoutModel model = namedLayout(what);
  Outcome first = runIsolated(model);
  if (first.Kind.empty() || first.Text.find(said) == std::string::npos) {
    std::cerr << "that layout does not fail so\n";
    return 1;
  }
  std::cout << "shrinking a layout that fails with: " << first.Kind << "\n" << std::flush;
  for (bool smaller = true; smaller;) {
    smaller = false;
    for (const LayoutModel& candidate : simplerModels(model)) {
      const Outcome o = runIsolated(candidate);
      if (o.Kind != first.Kind || o.Text.find(said) == std::string::npos) continue;
      model = candidate;
      first = o;
      smaller = true;
      std::cout << "." << std::flush;
      break;
    }
  }
  writeLayoutFiles(model, folder);
  std::cout << "\n" << shortened(first.Text) << "written to " << folder.string() << "\n";
  return 0;
}

}  // namespace
}  // namespace bevaro::layoutfuzz

int main(int argc, char** argv) {
  using namespace bevaro::layoutfuzz;
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "--run" && (argc == 4 || argc == 5))
    return runSeeds(std::atoi(argv[2]), std::atoi(argv[3]), argc == 5 ? argv[4] : "");
  if (command == "--print" && argc == 3) {
    std::cout << modelToJson(seededLayout(std::stoull(argv[2])));
    return 0;
  }
  if (command == "--one" && argc == 4) return runOne(argv[2], argv[3]);
  if (command == "--shrink" && (argc == 4 || argc == 5)) return shrink(argv[2], argv[3], argc == 5 ? argv[4] : "");
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
