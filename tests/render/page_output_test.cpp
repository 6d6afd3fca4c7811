// Prepared pages written to output files as they are finished (issue 10):
// one PDF on each page's paper, numbered pictures or one chosen page, the
// texts, and nothing changed when the job is abandoned or fails.

#include "render/page_output.h"

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "engine/prepare/page_texts.h"
#include "engine/report.h"
#include "platform/error_message.h"
#include "platform/errors.h"
#include "platform/stream.h"
#include "platform/text.h"
#include "support/command_output.h"
#include "support/prepared_pages.h"

namespace bevaro {
namespace {

namespace fs = std::filesystem;

// Each test gets its own empty folder named after the test, and files() lists exactly what an
// output left in it, so a test can check both the names written and that nothing else appeared.
class PageOutputTest : public testing::Test {
 protected:
  void SetUp() override {
    // A folder per test: ctest runs the tests of this program side by side.
    m_dir = fs::path(BEVARO_BINARY_DIR) / "page_output" /
            testing::UnitTest::GetInstance()->current_test_info()->name();
    // The folder is emptied first so files from an earlier run cannot count in files(), for
    // example in the check that exactly four files remain after the abandoned outputs.
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
  }
  std::string path(const std::string& name) const { return (m_dir / name).string(); }
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(m_dir))
      names.push_back(e.path().filename().string());
    // Sorted so the comparison with an expected vector does not depend on the order the directory
    // iterator returns.
    std::sort(names.begin(), names.end());
    return names;
  }

  /// Prepares three pages (A4, A4 landscape, A5) straight into the sink, as a
  /// preparation to a file does, and finishes it unless told not to.
  void prepareInto(PageSink& sink, bool finish = true) {
    TbvReport r;
    // The sink is set before any page is added, so each of the three pages below reaches it.
    r.EMFPages.SetSink(&sink);
    TbvPage page;
    test::setPaper(page, 9);
    test::addPageWithTexts(r.EMFPages, page, {{100, 100, "Pagina uno"}});
    test::setPaper(page, 9, 1);
    test::addPageWithTexts(r.EMFPages, page, {{100, 100, "Pagina due"}});
    test::setPaper(page, 11);
    test::addPageWithTexts(r.EMFPages, page, {{100, 100, "Pagina tre"}});
    // With finish false the sink is never finished, and callers release it at the end of their
    // statement: this is how the abandoned-job case is made.
    if (finish) r.EMFPages.FinishOutput();
  }

  fs::path m_dir;
};

TEST_F(PageOutputTest, PdfHasEveryPageOnItsOwnPaper) {
  // The object from openPageOutput lives only to the end of this statement, so the output is
  // finished and released before pdfinfo reads the file.
  prepareInto(*openPageOutput(path("report.pdf")));
  // Asking for pages 1 to 3 makes pdfinfo print one size line per page instead of a single page
  // size.
  const std::string info = test::commandOutput("pdfinfo -f 1 -l 3 '" + path("report.pdf") + "'");
  EXPECT_NE(info.find("Pages:           3\n"), std::string::npos) << info;
  EXPECT_NE(info.find("Page    1 size:  595 x 842 pts (A4)"), std::string::npos) << info;
  EXPECT_NE(info.find("Page    2 size:  842 x 595 pts (A4)"), std::string::npos) << info;
  EXPECT_NE(info.find("Page    3 size:  420 x 595 pts (A5)"), std::string::npos) << info;
  const std::string text = test::commandOutput("pdftotext '" + path("report.pdf") + "' -");
  const auto one = text.find("Pagina uno"), two = text.find("Pagina due"),
             three = text.find("Pagina tre");
  // A missing text gives npos, the largest value, so "one < two && two < three" alone would pass
  // when only "Pagina tre" is missing; hence the explicit npos check.
  EXPECT_TRUE(one < two && two < three && three != std::string::npos) << text;
}

TEST_F(PageOutputTest, PicturesAreNumberedOrOnlyTheChosenPageIsWritten) {
  // Page 0 writes every page under a numbered name; a page number writes only that page under the
  // name given, as the next two calls show.
  prepareInto(*openPageOutput(path("pagina.png"), {0, 0.5}));
  EXPECT_EQ(files(),
            (std::vector<std::string>{"pagina-0001.png", "pagina-0002.png", "pagina-0003.png"}));
  // Page two at full size is 1122 x 793 (see below); half is 561 x 396.5, which comes out as 397.
  EXPECT_EQ(QImage(QString::fromStdString(path("pagina-0002.png"))).size(),
            QSize(561, 397));  // landscape at 50 %

  prepareInto(*openPageOutput(path("scelta.png"), {2, 1.0}));
  EXPECT_EQ(QImage(QString::fromStdString(path("scelta.png"))).size(), QSize(1122, 793));

  // Without options a metafile output also numbers its files; the third one is read back to show
  // the pages keep their order.
  prepareInto(*openPageOutput(path("pagina.emf")));
  Metafile third;
  third.LoadFromFile(path("pagina-0003.emf"));
  EXPECT_EQ(collectPageTexts(third).at(0).Text, "Pagina tre");

  prepareInto(*openPageOutput(path("pagina.svg"), {3, 1.0}));
  EXPECT_NE(readFile(path("pagina.svg")).find("<svg"), std::string::npos);
}

TEST_F(PageOutputTest, TextsGoOneLinePerText) {
  prepareInto(*openPageOutput(path("testi.txt")));
  // Each text becomes one tab-separated line that starts with its page number.
  EXPECT_EQ(readFile(path("testi.txt")),
            "1\t100\t100\tArial\t-13\t-\t#000000\tPagina uno\n"
            "2\t100\t100\tArial\t-13\t-\t#000000\tPagina due\n"
            "3\t100\t100\tArial\t-13\t-\t#000000\tPagina tre\n");
}

TEST_F(PageOutputTest, AnAbandonedOrFailedOutputChangesNoFile) {
  // The PNG file already carries the number a picture output would give its first page.
  for (const char* name : {"vecchio.pdf", "vecchio-0001.png", "vecchio.bvp", "vecchio.txt"})
    writeFileAtomically(path(name), "vecchio");
  for (const char* name : {"vecchio.pdf", "vecchio.png", "vecchio.bvp", "vecchio.txt"})
    prepareInto(*openPageOutput(path(name)), false);
  EXPECT_EQ(messageOf<Error>([&] {
              prepareInto(*openPageOutput(path("vecchio.pdf"), {5, 1.0}));
            }),
            "La pagina 5 non esiste: il report ha 3 pagine.");
  for (const char* name : {"vecchio.pdf", "vecchio-0001.png", "vecchio.bvp", "vecchio.txt"})
    EXPECT_EQ(readFile(path(name)), "vecchio") << name;
  // Only the four files written at the start may remain; anything left over by the failed or
  // abandoned outputs would raise the count.
  EXPECT_EQ(files().size(), 4u);  // no temporary file left behind

  EXPECT_EQ(messageOf<Error>([&] { openPageOutput(path("pagina.doc")); }),
            "Formato di uscita non supportato: " + path("pagina.doc") +
                " (usare .bvp, .pdf, .png, .svg, .emf o .txt).");
  // A folder that does not exist is refused as a StreamError when the output is opened.
  EXPECT_THROW(openPageOutput(path("manca/pagina.pdf")), StreamError);
}

}  // namespace
}  // namespace bevaro
