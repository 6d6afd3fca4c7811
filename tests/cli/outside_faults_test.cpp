// Faults from outside a run of `bevaro prepare`: interrupts, a full disk, a
// page set failing partway and targets that are no regular files. The real
// program, real files; the old output must come through byte for byte and no
// temporary file may stay beside it.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "cli/run_program.h"
#include "support/command_output.h"

namespace bevaro {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Reads in binary mode so the compared bytes match exactly, including the trailing control bytes
// and any newlines the tests write.
std::string readAll(const fs::path& path) {
  std::ostringstream s;
  s << std::ifstream(path, std::ios::binary).rdbuf();
  return s.str();
}

// Each test gets a folder of its own holding an empty SQLite database, a one-band template and two
// data descriptions. The folder is removed when the test ends.
class OutsideFaults : public testing::Test {
 protected:
  void SetUp() override {
    // The process id in the folder's name keeps test processes running at the same time from
    // sharing files.
    m_dir = fs::temp_directory_path() / ("bevaro-faults-" + std::to_string(::getpid()));
    fs::create_directories(m_dir);
    // The database only has to open. The rows come from the datasets' recursive SQL, so table t
    // stays empty.
    test::commandOutput("sqlite3 '" + (m_dir / "vuoto.sqlite").string() + "' 'CREATE TABLE t(x)'");
    // One line per record, about fifty to a page.
    std::ofstream(m_dir / "righe.json") << R"({
      "dataSources": [ { "name": "Righe", "kind": "database", "dataSet": "Dati.Righe" } ],
      "pages": [ { "paperSize": 9, "objects": [
        { "kind": "band", "bandType": "btMasterData", "top": 100, "height": 20, "auxText": "Righe" },
        { "kind": "memo", "left": 40, "top": 102, "width": 400, "height": 18, "memo": ["Riga numero [Dati.Righe.i]"] }
      ] } ] })";
    // A million rows keeps a run writing long enough to be signalled partway. At about fifty rows
    // a page, 600 rows make about twelve pages.
    rows("lunga.data.json", 1000000);
    rows("breve.data.json", 600);
  }
  void TearDown() override { fs::remove_all(m_dir); }

  void rows(const std::string& description, int count) {
    // The count is spliced between two raw strings, so rows("x", 600) yields "... WHERE i < 600)
    // SELECT i FROM n", the numbers 1 to 600.
    std::ofstream(m_dir / description) << R"({ "modules": [ { "name": "Dati", "database": "vuoto.sqlite",
        "datasets": [ { "name": "Righe", "sql": "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < )"
                                       << count << R"() SELECT i FROM n" } ] } ] })";
  }
  std::string arguments(const std::string& description, const std::string& output) const {
    // Each path is wrapped in single quotes so the shell keeps it as one argument.
    return "prepare '" + (m_dir / "righe.json").string() + "' --data '" + (m_dir / description).string() +
           "' -o '" + (m_dir / output).string() + "'";
  }
  // Files of the folder whose name marks a temporary file.
  std::vector<std::string> temporaries() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(m_dir))
      if (e.path().filename().string().find(".tmp") != std::string::npos) out.push_back(e.path().filename());
    return out;
  }
  // Starts a long run writing output and waits until it writes pages.
  pid_t startLongRun(const std::string& output, const fs::path& errors) {
    const pid_t child = ::fork();
    // The child runs the shell with "exec", so the shell is replaced by the program and the pid
    // the parent holds is the program itself; a signal sent to that pid reaches it directly.
    // _exit(127) covers a failed execl without running the parent's cleanup.
    if (child == 0) {
      const std::string command = std::string("exec ") + BEVARO_EXE + " " + arguments("lunga.data.json", output) +
                                  " 2>'" + errors.string() + "'";
      ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // Polls every 20 ms for up to 120 s. Once a temporary file has any bytes, the run is known to
    // be writing output, so the signal lands mid-write. The error_code overload keeps a file that
    // vanishes between listing and sizing from throwing.
    for (auto until = std::chrono::steady_clock::now() + 120s; std::chrono::steady_clock::now() < until;
         std::this_thread::sleep_for(20ms))
      for (const auto& name : temporaries())
        if (std::error_code ec; fs::file_size(m_dir / name, ec) > 0) return child;
    ADD_FAILURE() << "the run wrote nothing";
    // Returns the child even after a failure, so the caller can still signal and reap it.
    return child;
  }
  // How the process ended: its signal, or -1.
  int endingSignal(pid_t child) {
    int status = 0;
    // Polls every 10 ms without blocking for up to 60 s. A normal exit gives -1. On timeout the
    // child is killed and reaped, so no zombie outlives the test.
    for (auto until = std::chrono::steady_clock::now() + 60s; std::chrono::steady_clock::now() < until;
         std::this_thread::sleep_for(10ms))
      if (::waitpid(child, &status, WNOHANG) == child) return WIFSIGNALED(status) ? WTERMSIG(status) : -1;
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    ADD_FAILURE() << "the run did not end";
    return -1;
  }

  fs::path m_dir;
};

// For each signal, a file from an old run sits at the target. The run is interrupted while
// writing, and the test expects a one-line notice, untouched old bytes and no temporary file. A
// PNG target is checked at its first page file, out-0001.png.
TEST_F(OutsideFaults, AnInterruptEndsTheRunLeavingTheOldOutputAndNoTemporaryFile) {
  struct Case {
    int Signal;
    std::string Output, Old;  // the target, and the file an old run left
  };
  for (const Case& c : {Case{SIGINT, "out.bvp", "out.bvp"}, Case{SIGTERM, "out.pdf", "out.pdf"},
                        Case{SIGHUP, "out.png", "out-0001.png"}}) {
    // Labels any failure inside the loop with the case's output name.
    SCOPED_TRACE(c.Output);
    std::ofstream(m_dir / c.Old, std::ios::binary) << "il file buono\n\x01\x02";
    const pid_t run = startLongRun(c.Output, m_dir / "errori.txt");
    ::kill(run, c.Signal);
    EXPECT_EQ(endingSignal(run), c.Signal);  // the shell shows 128 + the signal
    EXPECT_EQ(readAll(m_dir / "errori.txt"), "Interrotto: nessun file scritto.\n");
    EXPECT_EQ(readAll(m_dir / c.Old), "il file buono\n\x01\x02");
    EXPECT_EQ(temporaries(), std::vector<std::string>{});
  }
}

// SIGKILL cannot be handled, so exactly one temporary file is expected to stay behind. A short
// second run on the same target must remove it and publish a real PDF.
TEST_F(OutsideFaults, AKilledRunsTemporaryFileGoesWithTheNextRunOnTheSameTarget) {
  std::ofstream(m_dir / "out.pdf") << "vecchio";
  const pid_t run = startLongRun("out.pdf", m_dir / "errori.txt");
  ::kill(run, SIGKILL);
  EXPECT_EQ(endingSignal(run), SIGKILL);
  ASSERT_EQ(temporaries().size(), 1u);
  const auto again = test::runBevaro(arguments("breve.data.json", "out.pdf"));
  EXPECT_EQ(again.ExitCode, 0) << again.Out;
  EXPECT_EQ(temporaries(), std::vector<std::string>{});
  EXPECT_TRUE(readAll(m_dir / "out.pdf").starts_with("%PDF"));
}

// For each format the old file must survive, and the message must be a single line carrying the
// system's text for EFBIG. A PNG run may name either the target or its first page file, so both
// prefixes are accepted.
TEST_F(OutsideFaults, AFullDiskIsReportedWithTheSystemsReasonAndNoTemplateLines) {
  // A file size limit stands in for a full disk: writes fail past 8 KiB.
  for (const std::string output : {"out.pdf", "out.bvp", "out.png"}) {
    SCOPED_TRACE(output);
    const std::string target = output == "out.png" ? "out-0001.png" : output;
    std::ofstream(m_dir / target) << "vecchio";
    // The prefix runs in the shell before the program, so the size limit applies to the program's
    // writes.
    const auto run = test::runBevaro(arguments("breve.data.json", output), "ulimit -f 8; ");
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_TRUE(run.Out.starts_with("Errore di scrittura nel file " + (m_dir / output).string()) ||
                run.Out.starts_with("Errore di scrittura nel file " + (m_dir / target).string()))
        << run.Out;
    EXPECT_NE(run.Out.find(std::strerror(EFBIG)), std::string::npos) << run.Out;
    // Exactly one newline means the error carries none of the template context lines.
    EXPECT_EQ(std::count(run.Out.begin(), run.Out.end(), '\n'), 1) << run.Out;
    EXPECT_EQ(readAll(m_dir / target), "vecchio");
    EXPECT_EQ(temporaries(), std::vector<std::string>{});
  }
}

// Pages one and two exist, and a folder takes the place of page three, so writing the set fails at
// that page. Pages one and two keep their old bytes, and out-0004.png must not appear, so no page
// past the failure is created.
TEST_F(OutsideFaults, APageSetFailingPartwayLeavesTheOldSet) {
  std::ofstream(m_dir / "out-0001.png") << "vecchia 1";
  std::ofstream(m_dir / "out-0002.png") << "vecchia 2";
  fs::create_directories(m_dir / "out-0003.png");
  const auto run = test::runBevaro(arguments("breve.data.json", "out.png"));
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Out, "Impossibile scrivere il file " + (m_dir / "out-0003.png").string() +
                         ": \xC3\xA8 una cartella\n");
  EXPECT_EQ(readAll(m_dir / "out-0001.png"), "vecchia 1");
  EXPECT_EQ(readAll(m_dir / "out-0002.png"), "vecchia 2");
  EXPECT_FALSE(fs::exists(m_dir / "out-0004.png"));
  EXPECT_EQ(temporaries(), std::vector<std::string>{});
}

// The data description names a database that does not exist. Seeing the target message instead of
// a database error shows the target is checked first. Three kinds of target are tried: a folder, a
// symlink to a character device and a fifo.
TEST_F(OutsideFaults, ATargetThatIsNoRegularFileIsRefusedBeforeTheDataIsOpened) {
  // The data description names a database that is not there: the target is refused first.
  std::ofstream(m_dir / "manca.data.json")
      << R"({ "modules": [ { "name": "Dati", "database": "manca.sqlite", "datasets": [] } ] })";
  fs::create_directories(m_dir / "cartella.pdf");
  fs::create_symlink("/dev/null", m_dir / "nulla.bvp");
  // Mode 0600 keeps the fifo to the test's user. The assertion stops the test if the fifo cannot
  // be made.
  ASSERT_EQ(::mkfifo((m_dir / "fifo.pdf").c_str(), 0600), 0);
  for (const auto& [output, reason] : {std::pair<std::string, std::string>{"cartella.pdf", "\xC3\xA8 una cartella"},
                                       {"nulla.bvp", "non \xC3\xA8 un file normale (dispositivo, socket o fifo)"},
                                       {"fifo.pdf", "non \xC3\xA8 un file normale (dispositivo, socket o fifo)"}}) {
    const auto run = test::runBevaro(arguments("manca.data.json", output));
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Out, "Impossibile scrivere il file " + (m_dir / output).string() + ": " + reason + "\n");
  }
  // These checks follow the symlink. They confirm that neither target was replaced by a regular
  // file.
  EXPECT_TRUE(fs::is_character_file(m_dir / "nulla.bvp"));
  EXPECT_TRUE(fs::is_fifo(m_dir / "fifo.pdf"));
  EXPECT_EQ(temporaries(), std::vector<std::string>{});
}

}  // namespace
}  // namespace bevaro
