// scripts/slurm-burst.sh on the private cluster scripts/services/slurm.sh
// starts: the orders sample burst into one PDF per customer by an array job of
// four tasks, against the files one `bevaro prepare --burst` process makes.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "cli/run_program.h"
#include "support/command_output.h"

namespace bevaro {
namespace {

namespace fs = std::filesystem;

const fs::path kRoot = fs::path(BEVARO_TEST_DATA) / ".." / "..";
const std::string kCluster = "SLURM_CONF=/tmp/bevaro-slurm/slurm.conf ";
// Brackets, a space and a quote-like name: the pattern must reach every task unchanged.
const std::string kPattern = "[Dati.Clienti.id]-[Dati.Clienti.name].pdf";

/// Every file of a folder by name, its bytes without the PDF's creation time
/// (the clock's second when it was written).
std::map<std::string, std::string> documents(const fs::path& folder) {
  static const std::regex creationDate(R"(/CreationDate \(D:[0-9Z+'-]*\))");
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    std::ostringstream bytes;
    bytes << std::ifstream(entry.path(), std::ios::binary).rdbuf();
    files[entry.path().filename().string()] = std::regex_replace(bytes.str(), creationDate, "");
  }
  return files;
}

class SlurmBurst : public testing::Test {
 protected:
  void SetUp() override {
    if (test::runCommand(kCluster + "scontrol ping").Out.find("is UP") == std::string::npos)
      GTEST_SKIP() << "the Slurm test cluster is not running: scripts/services/slurm.sh starts it";
    m_dir = fs::temp_directory_path() / ("bevaro-slurm-burst-" + std::to_string(::getpid()));
    fs::create_directories(m_dir);
    test::commandOutput("sqlite3 '" + (m_dir / "orders.sqlite").string() + "' < '" +
                        (kRoot / "tests/fixtures/cli/exports/orders.sql").string() + "'");
    fs::copy_file(kRoot / "resources/samples/orders.data.json", m_dir / "orders.data.json");
    fs::copy_file(kRoot / "resources/samples/orders.json", m_dir / "orders.json");
  }
  void TearDown() override {
    if (!m_dir.empty()) fs::remove_all(m_dir);
  }

  /// The script run in the test's folder, as a user would from a shared one.
  test::ProgramRun burst(const std::string& folder, int tasks) {
    return test::runCommand("cd '" + m_dir.string() + "' && " + kCluster + "BEVARO_NOW=2026-12-15 BEVARO=" +
                            BEVARO_EXE + " bash '" + (kRoot / "scripts/slurm-burst.sh").string() +
                            "' orders.json orders.data.json '" + folder + "/" + kPattern + "' " +
                            std::to_string(tasks));
  }

  fs::path m_dir;
};

TEST_F(SlurmBurst, FourTasksMakeTheFilesOneProcessMakes) {
  const auto one = test::runBevaro("prepare '" + (m_dir / "orders.json").string() + "' --data '" +
                                       (m_dir / "orders.data.json").string() + "' --burst -o '" +
                                       (m_dir / "one" / kPattern).string() + "'",
                                   "BEVARO_NOW=2026-12-15 ");
  ASSERT_EQ(one.ExitCode, 0) << one.Out;

  const auto run = burst("array", 4);
  ASSERT_EQ(run.ExitCode, 0) << run.Out;
  EXPECT_TRUE(std::regex_match(run.Out, std::regex("[0-9]+\n"))) << run.Out;
  const auto expected = documents(m_dir / "one");
  EXPECT_EQ(expected.size(), 5u);
  EXPECT_EQ(documents(m_dir / "array"), expected);
  // Tasks that ended well leave no log behind.
  for (const auto& entry : fs::directory_iterator(m_dir))
    EXPECT_EQ(entry.path().filename().string().find("slurm-burst-"), std::string::npos) << entry.path();
}

TEST_F(SlurmBurst, AFailedTaskIsNamedWithItsMessageAndTheOthersFinish) {
  // The third customer's file cannot be written: it is a folder. Its record,
  // at position 2, is task 2's.
  fs::create_directories(m_dir / "array" / "3-Ferramenta _Il Chiodo_; Bari.pdf");
  const auto run = burst("array", 4);
  EXPECT_EQ(run.ExitCode, 1) << run.Out;
  std::smatch job;
  ASSERT_TRUE(std::regex_search(run.Out, job, std::regex("^([0-9]+)\n"))) << run.Out;
  const std::string log = "slurm-burst-" + job[1].str() + "_2.log";
  EXPECT_NE(run.Out.find("compito 2 di " + job[1].str() + " fallito: FAILED, codice di uscita 1 (registro " + log + ")"),
            std::string::npos)
      << run.Out;
  EXPECT_NE(run.Out.find("Bari.pdf"), std::string::npos) << run.Out;
  EXPECT_EQ(run.Out.find("compito 0"), std::string::npos) << run.Out;
  EXPECT_TRUE(fs::exists(m_dir / log));
  EXPECT_EQ(documents(m_dir / "array").size(), 5u);  // four documents and the folder in the way
  EXPECT_TRUE(fs::exists(m_dir / "array" / "5-Paolo Ferrari.pdf"));
}

TEST_F(SlurmBurst, RefusesAShardCountThatIsNotANumber) {
  for (const std::string shards : {"0", "-1", "a[$(touch pwned)]", "1e3"}) {
    const auto run = test::runCommand("cd '" + m_dir.string() + "' && bash '" +
                                      (kRoot / "scripts/slurm-burst.sh").string() + "' t d o '" + shards + "'");
    EXPECT_EQ(run.ExitCode, 2) << shards;
    EXPECT_NE(run.Out.find("uso: "), std::string::npos) << run.Out;
  }
  EXPECT_FALSE(fs::exists(m_dir / "pwned"));
}

}  // namespace
}  // namespace bevaro
