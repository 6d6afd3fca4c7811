// `bevaro text` and `bevaro render` on a prepared report (issue 10), as users
// run them: the real program on a .bvp written by the engine.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "cli/run_program.h"
#include "engine/prepare/prepared_file.h"
#include "engine/report.h"
#include "platform/stream.h"
#include "support/command_output.h"
#include "support/prepared_pages.h"

namespace bevaro {
namespace {

using test::ProgramRun;

// Makes a two-page prepared report in-process with the engine, once per test program, and runs the
// real `text` and `render` commands on it with Qt's offscreen platform. text must print one
// tab-separated line per text in reading order, refuse a truncated file by naming it, and exit 2
// without a file. render must give one PDF, numbered PNGs, or one chosen page.
ProgramRun bevaroRun(const std::string& args) {
  return test::runBevaro(args, "QT_QPA_PLATFORM=offscreen ");
}

std::string temp(const std::string& name) {
  return (std::filesystem::temp_directory_path() / ("bevaro_text_" + name)).string();
}

/// Two pages: an A4 invoice and an A4 landscape summary.
const std::string& twoPages() {
  // The static lambda builds and saves the file on first use; later tests reuse the same path.
  static const std::string path = [] {
    TbvReport r;
    TbvPage page;
    test::setPaper(page, 9);
    // The total is added before the heading, yet the expected output lists the heading first: text
    // orders lines by position, not by order of drawing.
    test::addPageWithTexts(r.EMFPages, page,
                           {{300, 200, "Totale € 1.234,50"}, {100, 100, "Fattura 12"}});
    test::setPaper(page, 9, 1);
    test::addPageWithTexts(r.EMFPages, page, {{40, 40, "Riepilogo"}});
    const std::string p = temp("due_pagine.bvp");
    SavePreparedFile(r, p);
    return p;
  }();
  return path;
}

TEST(TextCommand, PrintsEachTextOnOneLineInReadingOrder) {
  const ProgramRun r = bevaroRun("text '" + twoPages() + "'");
  ASSERT_EQ(r.ExitCode, 0) << r.Out;
  // Each line starts with the page number and the x and y given above, and ends with the text
  // itself.
  EXPECT_EQ(r.Out,
            "1\t100\t100\tArial\t-13\t-\t#000000\tFattura 12\n"
            "1\t300\t200\tArial\t-13\t-\t#000000\tTotale € 1.234,50\n"  // the euro sign
                                                                                   // in UTF-8
            "2\t40\t40\tArial\t-13\t-\t#000000\tRiepilogo\n");
}

TEST(TextCommand, ADamagedFileIsRefusedNamingIt) {
  std::string bytes = readFile(twoPages());
  // Dropping the last 8 bytes damages only page 2, which the message must name.
  bytes.resize(bytes.size() - 8);  // the last page's drawing is cut short
  const std::string damaged = temp("danneggiato.bvp");
  writeFileAtomically(damaged, bytes);
  const ProgramRun r = bevaroRun("text '" + damaged + "'");
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_NE(r.Out.find("Il report preparato \"" + damaged +
                       "\" è danneggiato: pagina 2: Metafile non valido: file troncato.\n"),
            std::string::npos)
      << r.Out;
  EXPECT_EQ(bevaroRun("text").ExitCode, 2);
}

TEST(RenderCommand, PlaysAPreparedReportIntoOnePdfOrNumberedPictures) {
  const std::string pdf = temp("report.pdf");
  ASSERT_EQ(bevaroRun("render '" + twoPages() + "' -o '" + pdf + "'").ExitCode, 0);
  EXPECT_NE(test::commandOutput("pdfinfo '" + pdf + "'").find("Pages:           2\n"),
            std::string::npos);
  const std::string text = test::commandOutput("pdftotext '" + pdf + "' -");
  EXPECT_LT(text.find("Fattura 12"), text.find("Riepilogo")) << text;

  const std::string png = temp("pagina.png");
  ASSERT_EQ(bevaroRun("render '" + twoPages() + "' -o '" + png + "' --zoom 50").ExitCode, 0);
  // Several pages sent to one picture name give files numbered from 0001 after a hyphen, before
  // the extension.
  EXPECT_TRUE(std::filesystem::exists(temp("pagina-0001.png")));
  EXPECT_TRUE(std::filesystem::exists(temp("pagina-0002.png")));

  const std::string chosen = temp("scelta.png");
  ASSERT_EQ(bevaroRun("render '" + twoPages() + "' -o '" + chosen + "' --page 2").ExitCode, 0);
  // With --page the chosen name itself is written, without a number.
  EXPECT_TRUE(std::filesystem::exists(chosen));
  const ProgramRun missing =
      bevaroRun("render '" + twoPages() + "' -o '" + temp("nessuna.png") + "' --page 3");
  EXPECT_EQ(missing.ExitCode, 1);
  EXPECT_EQ(missing.Out, "La pagina 3 non esiste: il report ha 2 pagine.\n");
  EXPECT_FALSE(std::filesystem::exists(temp("nessuna.png")));
}

}  // namespace
}  // namespace bevaro
