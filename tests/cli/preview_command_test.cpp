// `bevaro preview` as users run it: the real program opens the window on a
// prepared report or a template, and --snapshot writes what the window shows.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "cli/run_program.h"
#include "engine/prepare/prepared_file.h"
#include "engine/report.h"
#include "platform/stream.h"
#include "support/prepared_pages.h"

namespace bevaro {
namespace {

using test::ProgramRun;

std::string temp(const std::string& name) {
  return (std::filesystem::temp_directory_path() / ("bevaro_preview_" + name)).string();
}

ProgramRun preview(const std::string& args) { return test::runBevaro("preview " + args, "QT_QPA_PLATFORM=offscreen "); }

TEST(PreviewCommand, ShowsAPreparedReportAndSaysNothing) {
  TbvReport r;
  TbvPage page;
  test::setPaper(page, 9);
  test::addPageWithTexts(r.EMFPages, page, {{100, 100, "Fattura 12"}});
  test::addPageWithTexts(r.EMFPages, page, {{100, 100, "Riepilogo"}});
  const std::string bvp = temp("due.bvp"), png = temp("due.png");
  SavePreparedFile(r, bvp);
  std::filesystem::remove(png);
  const ProgramRun run = preview("'" + bvp + "' --snapshot '" + png + "'");
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(run.Out, "");  // nothing on stdout or stderr
  const std::string bytes = readFile(png);
  ASSERT_GE(bytes.size(), 24u);
  EXPECT_EQ(bytes.substr(1, 3), "PNG");
  const auto byte = [&](int i) { return static_cast<unsigned char>(bytes[i]); };
  EXPECT_GE(byte(16) << 24 | byte(17) << 16 | byte(18) << 8 | byte(19), 500);  // the window's width
}

// Previews a one-memo template with --snapshot, under a time limit: a modal box
// nobody closes would otherwise keep the command waiting forever.
ProgramRun snapshotOfTemplate(const std::string& memo, const std::string& json, const std::string& png,
                              const std::string& options = "") {
  std::ofstream(json) << R"({ "pages": [ { "paperSize": 9, "objects": [
    { "kind": "band", "bandType": "btReportTitle", "top": 40, "height": 30 },
    { "kind": "memo", "left": 40, "top": 45, "width": 400, "height": 20, "memo": [")" +
                             memo + R"("] } ] } ] })";
  std::filesystem::remove(png);
  return test::runBevaro("preview '" + json + "' --snapshot '" + png + "'" + options,
                         "QT_QPA_PLATFORM=offscreen timeout 120 ");
}

TEST(PreviewCommand, PreparesATemplateFirst) {
  const std::string png = temp("modello.png");
  const ProgramRun run = snapshotOfTemplate("Anteprima di prova", temp("modello.json"), png);
  EXPECT_EQ(run.ExitCode, 0) << run.Out;
  EXPECT_EQ(run.Out, "");
  EXPECT_TRUE(std::filesystem::exists(png));
}

TEST(PreviewCommand, ATemplateThatFailsEndsWithItsErrorAndAPictureOfTheBox) {
  const std::string png = temp("guasto.png");
  const ProgramRun run = snapshotOfTemplate("[1 + ]", temp("guasto.json"), png);
  EXPECT_EQ(run.ExitCode, 1) << run.Out;
  EXPECT_NE(run.Out.find("Oggetto:"), std::string::npos) << run.Out;
  EXPECT_TRUE(std::filesystem::exists(png));
}

// Watching, a failed preparation shows in the window itself, not in a box that
// would stop the author at every slip; it is also on stderr.
TEST(PreviewCommand, WatchingOpensTheWindowEvenOnAFailedPreparation) {
  const std::string png = temp("segue.png");
  const ProgramRun good = snapshotOfTemplate("Anteprima di prova", temp("segue.json"), png, " --watch");
  EXPECT_EQ(good.ExitCode, 0) << good.Out;
  EXPECT_EQ(good.Out, "");
  EXPECT_TRUE(std::filesystem::exists(png));

  const ProgramRun failed = snapshotOfTemplate("[1 + ]", temp("segue.json"), png, " --watch");
  EXPECT_EQ(failed.ExitCode, 1) << failed.Out;
  EXPECT_NE(failed.Out.find("Errore. "), std::string::npos) << failed.Out;
  EXPECT_NE(failed.Out.find("Oggetto:"), std::string::npos) << failed.Out;
  EXPECT_TRUE(std::filesystem::exists(png));

  std::ofstream(temp("segue.json")) << "{ \"pages\": [";
  const ProgramRun unreadable = preview("'" + temp("segue.json") + "' --watch --snapshot '" + png + "'");
  EXPECT_EQ(unreadable.ExitCode, 1) << unreadable.Out;
  EXPECT_NE(unreadable.Out.find("segue.json"), std::string::npos) << unreadable.Out;

  EXPECT_EQ(preview("'" + temp("due.bvp") + "' --watch").ExitCode, 2);  // a prepared report has no sources
}

TEST(PreviewCommand, RefusesWhatItCannotShow) {
  const std::string bad = temp("rotto.bvp");
  std::ofstream(bad) << "non un report";
  const ProgramRun damaged = preview("'" + bad + "'");
  EXPECT_EQ(damaged.ExitCode, 1);
  EXPECT_NE(damaged.Out.find("rotto.bvp"), std::string::npos) << damaged.Out;
  const ProgramRun noScreen = test::runBevaro("preview '" + bad + "'", "QT_QPA_PLATFORM= DISPLAY= WAYLAND_DISPLAY= ");
  EXPECT_EQ(noScreen.ExitCode, 1);
  EXPECT_EQ(noScreen.Out, "bevaro preview: nessuno schermo (manca DISPLAY)\n");
  EXPECT_EQ(preview("").ExitCode, 2);
}

}  // namespace
}  // namespace bevaro
