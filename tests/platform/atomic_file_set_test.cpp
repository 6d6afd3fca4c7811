// Files replaced all or nothing, targets that are no regular files, and the
// temporary files a killed run leaves behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "platform/atomic_file_set.h"
#include "platform/error_message.h"
#include "platform/stream.h"

namespace bevaro {
namespace {

namespace fs = std::filesystem;

class AtomicFiles : public testing::Test {
 protected:
  void SetUp() override {
    m_dir = fs::temp_directory_path() / ("bevaro-atomic-" + std::to_string(::getpid()));
    fs::create_directories(m_dir);
  }
  void TearDown() override { fs::remove_all(m_dir); }
  std::string path(const std::string& name) const { return (m_dir / name).string(); }
  std::set<std::string> names() const {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(m_dir)) out.insert(e.path().filename().string());
    return out;
  }
  void write(AtomicFileSet& set, const std::string& name, const std::string& bytes) {
    AtomicFileStream& f = set.Add(path(name));
    f.WriteBytes(bytes);
    f.Close();
  }

  fs::path m_dir;
};

TEST_F(AtomicFiles, ASetReplacesEveryFileOrNone) {
  writeFileAtomically(path("p-1"), "vecchia 1");
  writeFileAtomically(path("p-2"), "vecchia 2");
  {
    AtomicFileSet set(path("p-1"), [](std::string_view) { return true; });
    write(set, "p-1", "nuova 1");
    write(set, "p-2", "nuova 2");
    write(set, "p-3", "nuova 3");
    EXPECT_EQ(readFile(path("p-1")), "vecchia 1");  // nothing changes before Commit
    set.Commit();
  }
  EXPECT_EQ(names(), (std::set<std::string>{"p-1", "p-2", "p-3"}));
  EXPECT_EQ(readFile(path("p-3")), "nuova 3");

  // The last target turns into a folder after its page was written: the
  // rename fails, and the files already replaced get their old content back.
  {
    AtomicFileSet set(path("p-1"), [](std::string_view) { return true; });
    write(set, "p-1", "terza 1");
    write(set, "p-4", "terza 4");
    write(set, "p-5", "terza 5");
    fs::create_directories(m_dir / "p-5" / "dentro");
    const std::string message = messageOf<StreamError>([&] { set.Commit(); });
    EXPECT_NE(message.find("p-5"), std::string::npos) << message;
  }
  EXPECT_EQ(readFile(path("p-1")), "nuova 1");
  EXPECT_EQ(names(), (std::set<std::string>{"p-1", "p-2", "p-3", "p-5"}));

  {  // abandoned: nothing stays
    AtomicFileSet set(path("p-1"), [](std::string_view) { return true; });
    write(set, "p-1", "abbandonata");
  }
  EXPECT_EQ(readFile(path("p-1")), "nuova 1");
  EXPECT_EQ(names(), (std::set<std::string>{"p-1", "p-2", "p-3", "p-5"}));
}

TEST_F(AtomicFiles, TargetsThatAreNoRegularFilesAreRefusedBeforeWriting) {
  fs::create_directories(m_dir / "cartella.pdf");
  ASSERT_EQ(::mkfifo(path("fifo.pdf").c_str(), 0600), 0);
  fs::create_symlink("/dev/null", m_dir / "nulla.pdf");
  struct Case {
    std::string Name, Reason;
  };
  for (const Case& c : {Case{"cartella.pdf", "è una cartella"}, Case{"fifo.pdf", "non è un file normale"},
                        Case{"nulla.pdf", "non è un file normale"}}) {
    const std::string message = messageOf<StreamError>([&] { AtomicFileStream f(path(c.Name)); });
    EXPECT_NE(message.find("Impossibile scrivere il file " + path(c.Name) + ": " + c.Reason), std::string::npos)
        << message;
  }
  EXPECT_TRUE(fs::is_fifo(m_dir / "fifo.pdf"));
  EXPECT_TRUE(fs::is_character_file(m_dir / "nulla.pdf"));
  EXPECT_EQ(names(), (std::set<std::string>{"cartella.pdf", "fifo.pdf", "nulla.pdf"}));
}

// The id of a process that has ended.
pid_t endedProcess() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

TEST_F(AtomicFiles, TemporaryFilesOfEndedRunsGoWhenTheirTargetIsWrittenAgain) {
  const std::string dead = std::to_string(endedProcess()), alive = std::to_string(::getppid());
  for (const std::string& name : {"out.pdf.tmp" + dead + "-0",   // a killed run's: removed
                                  "out.pdf.tmp" + dead + "-7",   // removed
                                  "out.pdf.tmp" + alive + "-0",  // a running process's: kept
                                  "altro.pdf.tmp" + dead + "-0",  // another target's: kept
                                  std::string("out.pdf.tmpx-0")})  // not one of ours: kept
    writeFileAtomically(path(name), "resto");
  const auto before = names();
  writeFileAtomically(path("out.pdf"), "nuovo");
  auto expected = before;
  expected.erase("out.pdf.tmp" + dead + "-0");
  expected.erase("out.pdf.tmp" + dead + "-7");
  expected.insert("out.pdf");
  EXPECT_EQ(names(), expected);

  // A set recognises its members by name.
  writeFileAtomically(path("p-0001.png.tmp" + dead + "-3"), "resto");
  writeFileAtomically(path("q-0001.png.tmp" + dead + "-3"), "resto");
  AtomicFileSet set(path("p.png"), [](std::string_view name) { return name.starts_with("p-"); });
  EXPECT_FALSE(fs::exists(m_dir / ("p-0001.png.tmp" + dead + "-3")));
  EXPECT_TRUE(fs::exists(m_dir / ("q-0001.png.tmp" + dead + "-3")));

  // A set whose members lie anywhere sweeps, member by member, what was left for each.
  fs::create_directories(m_dir / "b");
  const std::string leftA = "a.pdf.tmp" + dead + "-1", leftC = "b/c.pdf.tmp" + dead + "-2",
                    leftD = "b/d.pdf.tmp" + dead + "-2";
  for (const std::string& name : {leftA, leftC, leftD}) writeFileAtomically(path(name), "resto");
  AtomicFileSet batch;
  write(batch, "a.pdf", "a");
  EXPECT_FALSE(fs::exists(path(leftA)));
  EXPECT_TRUE(fs::exists(path(leftC)));
  write(batch, "b/c.pdf", "c");
  EXPECT_FALSE(fs::exists(path(leftC)));
  EXPECT_TRUE(fs::exists(path(leftD)));  // no member of this batch
}

}  // namespace
}  // namespace bevaro
