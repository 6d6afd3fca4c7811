// Prepared pages and the prepared-report file (issue 10): pages made from
// template pages, saved and loaded, damaged files refused, failed saves
// harmless, and finished pages streamed to a sink in order.

#include "engine/prepare/prepared_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/prepare/page_texts.h"
#include "engine/report.h"
#include "graphics/bytes.h"
#include "platform/error_message.h"
#include "platform/errors.h"
#include "platform/stream.h"
#include "support/prepared_pages.h"

namespace bevaro {
namespace {

namespace fs = std::filesystem;
using test::addPageWithTexts;
using test::setPaper;

// Each test gets its own empty folder in the temp directory, named by the process id and removed
// both before and after the test. path builds file names inside it, and filesInFolder lets a test
// check that no extra file was left behind.
class PreparedFileTest : public testing::Test {
 protected:
  void SetUp() override {
    // No dot anywhere in the folder, so that the extension rule can be seen.
    m_dir = fs::temp_directory_path() / ("bevaro_bvp_" + std::to_string(::getpid()));
    // Removing first clears anything left by an earlier run that had the same process id, so
    // filesInFolder starts at zero.
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
  }
  void TearDown() override { fs::remove_all(m_dir); }
  std::string path(const std::string& name) const { return (m_dir / name).string(); }
  // Counts every entry directly in the folder, files and folders alike, without going into
  // subfolders.
  int filesInFolder() const {
    int n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(m_dir)) ++n;
    return n;
  }

  /// Three pages: A4 portrait, A4 landscape, a custom size.
  void addThreePages(TbvReport& r) {
    // One template page is reused, and setPaper changes its paper before each addPageWithTexts.
    // Each prepared page therefore takes the paper the template page has at that moment: A4
    // portrait, then A4 landscape, then custom 1500 by 1000.
    TbvPage page;
    setPaper(page, 9);
    addPageWithTexts(r.EMFPages, page, {{40, 40, "Pagina uno"}});
    setPaper(page, 9, 1);
    addPageWithTexts(r.EMFPages, page, {{40, 40, "Pagina due"}, {300, 60, "Totale € 1.234,50"}});
    setPaper(page, kCustomPaper, 0, 1500, 1000);
    addPageWithTexts(r.EMFPages, page, {{20, 20, "Pagina tre"}});
  }

  // Takes the exact bytes that SaveToStream writes, through a memory stream with no file, so tests
  // can compare or damage them.
  std::string savedBytes(TbvReport& r) {
    MemoryStream s;
    r.EMFPages.SaveToStream(s);
    return s.TakeBytes();
  }

  fs::path m_dir;
};

TEST_F(PreparedFileTest, ThreePagesComeBackWithTheirPaperAndDrawings) {
  TbvReport saved;
  addThreePages(saved);
  SavePreparedFile(saved, path("report.bvp"));

  TbvReport loaded;
  LoadPreparedFile(loaded, path("report.bvp"));
  ASSERT_EQ(loaded.EMFPages.Count(), 3);
  for (int i = 0; i < 3; ++i) {
    const TbvEMFPage& a = saved.EMFPages.Pages(i);
    const TbvEMFPage& b = loaded.EMFPages.Pages(i);
    SCOPED_TRACE(i);
    EXPECT_EQ(b.PaperSize, a.PaperSize);
    EXPECT_EQ(b.PaperWidth, a.PaperWidth);
    EXPECT_EQ(b.PaperHeight, a.PaperHeight);
    EXPECT_EQ(b.Orientation, a.Orientation);
    // Every loaded page has PageFlag 1, whatever the saved page held.
    EXPECT_EQ(b.PageFlag, 1);
    EXPECT_EQ(b.Metafile, a.Metafile);
    EXPECT_EQ(b.PageMetrics, a.PageMetrics);  // computed again from the paper
    // A loaded page is not open for drawing, so it carries no canvas.
    EXPECT_EQ(b.Canvas, nullptr);
  }
  EXPECT_EQ(loaded.EMFPages.Pages(1).PaperWidth, 2970);  // landscape A4 from the table
  EXPECT_EQ(loaded.EMFPages.Pages(2).PaperSize, kCustomPaper);
  // 1500 tenths of a millimetre at 96 pixels per 254 tenths is 144000 / 254, which integer
  // division makes 566.
  EXPECT_EQ(loaded.EMFPages.Pages(2).PageMetrics.PageWidthPx, 1500 * 96 / 254);
  // The euro sign and the grouping dot of the second text survive the round trip unchanged.
  EXPECT_EQ(collectPageTexts(loaded.EMFPages.Pages(1).Metafile)[1].Text, "Totale € 1.234,50");
}

// A 50% scale on both axes halves the A4 paper to custom 2100/2 by 2970/2 and halves the pixel
// metrics. The metafile keeps twice the halved width, close to the template page's full size.
TEST_F(PreparedFileTest, AHalfScalePageIsCustomPaperOfHalfTheSizeWithTheFullDrawing) {
  TbvPage page;
  setPaper(page, 9);
  page.ScaleX = page.ScaleY = 50;
  TbvReport r;
  r.EMFPages.AddPage(page);
  // While a page is open, its canvas is the engine's current canvas.
  EXPECT_EQ(engine().CurCanvas, r.EMFPages.Pages(0).Canvas.get());
  r.EMFPages.ClosePage(0);
  EXPECT_EQ(engine().CurCanvas, nullptr);  // no canvas of a closed page stays current

  const TbvEMFPage& p = r.EMFPages.Pages(0);
  EXPECT_EQ(p.PaperSize, kCustomPaper);
  EXPECT_EQ(p.PaperWidth, 1050);
  EXPECT_EQ(p.PaperHeight, 1485);
  EXPECT_EQ(p.PageMetrics.PageWidthPx, 396);   // 793 / 2, the half to even
  EXPECT_EQ(p.PageMetrics.PageHeightPx, 561);  // 1122 / 2
  EXPECT_EQ(p.PageMetrics.PrintWidthPx, 378);  // 757 / 2, the half to even
  EXPECT_EQ(p.PageMetrics.PrintOffsetX, 18);
  EXPECT_EQ(p.Metafile.Width(), 792);  // 2 x 396: about the template page's own 793
  EXPECT_EQ(p.Metafile.Height(), 1122);
}

// A zero, a negative and a very large percentage each raise the message naming both scales.
TEST_F(PreparedFileTest, APrintScaleThatGivesNoPaperIsRefused) {
  TbvPage page;
  TbvReport r;
  for (const auto& [sx, sy] :
       std::vector<std::pair<int, int>>{{0, 100}, {100, -50}, {2000000000, 100}}) {
    page.ScaleX = sx, page.ScaleY = sy;
    EXPECT_EQ(
        messageOf<Error>([&] { r.EMFPages.AddPage(page); }),
        "Scala di stampa non valida: " + std::to_string(sx) + "% x " + std::to_string(sy) + "%.");
  }
  // None of the refused AddPage calls leaves a page behind.
  EXPECT_EQ(r.EMFPages.Count(), 0);
}

// The .bvp extension is added only when the name has no dot at all. SetUp keeps dots out of the
// folder, so only the file name decides.
TEST_F(PreparedFileTest, ANameWithoutAnyDotGetsTheExtension) {
  TbvReport r;
  addThreePages(r);
  SavePreparedFile(r, path("vendite"));
  EXPECT_TRUE(fs::exists(path("vendite.bvp")));
  SavePreparedFile(r, path("vendite.2024"));  // a dot anywhere: the name as given
  EXPECT_TRUE(fs::exists(path("vendite.2024")));
  EXPECT_FALSE(fs::exists(path("vendite.2024.bvp")));

  TbvReport loaded;
  // Loading follows the same rule, so "vendite" opens the "vendite.bvp" written above.
  LoadPreparedFile(loaded, path("vendite"));
  EXPECT_EQ(loaded.EMFPages.Count(), 3);
}

TEST_F(PreparedFileTest, NoPagesSaveAsACountOfZero) {
  TbvReport r;
  const std::string bytes = savedBytes(r);
  EXPECT_EQ(bytes, std::string("\0\0\0\0\0\0", 6));  // empty string list, page count 0
  TbvReport loaded;
  // The three pages here show that loading replaces the pages already present instead of adding to
  // them.
  addThreePages(loaded);
  MemoryStream s(bytes);
  loaded.EMFPages.LoadFromStream(s);
  EXPECT_EQ(loaded.EMFPages.Count(), 0);
}

// The fourth page is left open, so saving fails with a message that counts pages from 1. The file
// saved before keeps its bytes, and no other file appears in the folder.
TEST_F(PreparedFileTest, AFailedSaveLeavesTheOldFile) {
  TbvReport good;
  addThreePages(good);
  SavePreparedFile(good, path("report.bvp"));
  const std::string before = readFile(path("report.bvp"));

  TbvReport unfinished;
  addThreePages(unfinished);
  TbvPage page;
  // openPageWithTexts leaves the page open, whereas addPageWithTexts also closes it.
  test::openPageWithTexts(unfinished.EMFPages, page, {{10, 10, "ancora aperta"}});
  EXPECT_EQ(messageOf<Error>([&] { SavePreparedFile(unfinished, path("report.bvp")); }),
            "La pagina 4 non è completa: impossibile salvarla.");
  EXPECT_EQ(readFile(path("report.bvp")), before);
  EXPECT_EQ(filesInFolder(), 1);  // no temporary file left behind

  // A folder that does not exist gives the stream's error, not the engine's Error.
  EXPECT_THROW(SavePreparedFile(good, path("manca/report.bvp")), StreamError);
}

// Byte offsets in a file of two pages: the string list (2 bytes), the count (4), then the records.
constexpr std::size_t kCountAt = 2;
// The first record follows the 2-byte string list and the 4-byte count. Its first four bytes hold
// the position of the next page, as the NextPage cases below show.
constexpr std::size_t kFirstRecord = 6;
// The first page's metafile starts 16 bytes into its record, at 22. The cases below show that
// patching 40 bytes past it breaks the signature check and 48 past it breaks the declared length.
constexpr std::size_t kMetafileAt = kFirstRecord + 16;

// Writes v in four bytes, lowest byte first, starting at offset at. A value with the top bit set,
// such as 0xFFFFFFFF, is read back as negative (-1), as the messages expect. The string must
// already reach at + 4.
void putI32(std::string& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(v >> (8 * i));
}

// Name becomes the test's name, Damage edits the saved bytes in place, and Why is the expected
// cause.
struct DamageCase {
  const char* Name;
  void (*Damage)(std::string& bytes);
  const char* Why;  // what the message says after the file's name
};

class DamagedFile : public PreparedFileTest, public testing::WithParamInterface<DamageCase> {};

// Two saved pages are damaged and loaded into a report that already holds three. The error names
// the file and the cause, and the three pages remain, so a failed load changes nothing.
TEST_P(DamagedFile, IsRefusedNamingTheFileAndKeepsThePagesLoaded) {
  TbvReport r;
  TbvPage page;
  addPageWithTexts(r.EMFPages, page, {{10, 10, "uno"}});
  addPageWithTexts(r.EMFPages, page, {{10, 10, "due"}});
  std::string bytes = savedBytes(r);
  GetParam().Damage(bytes);
  // LoadPreparedFile reads from a path, so the damaged bytes must be written to disk first.
  writeFileAtomically(path("danno.bvp"), bytes);

  TbvReport loaded;
  addThreePages(loaded);
  EXPECT_EQ(
      messageOf<Error>([&] { LoadPreparedFile(loaded, path("danno.bvp")); }),
      "Il report preparato \"" + path("danno.bvp") + "\" è danneggiato: " + GetParam().Why);
  EXPECT_EQ(loaded.EMFPages.Count(), 3);
}

// Page numbers in the messages count from 1. Writing 3 over a count of two leaves page 3 with no
// data. Offset 22 + 100 = 122 lands inside page 1's own metafile and is refused, as is 6, which
// points back at the record itself. The last argument names each case by its Name.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedFile,
    testing::Values(
        DamageCase{"Empty", [](std::string& b) { b.clear(); },
                   "Errore di lettura: fine dei dati raggiunta"},
        DamageCase{"CutInTheCount", [](std::string& b) { b.resize(kCountAt + 2); },
                   "Errore di lettura: fine dei dati raggiunta"},
        DamageCase{"CutInTheLastDrawing", [](std::string& b) { b.resize(b.size() - 8); },
                   "pagina 2: Metafile non valido: file troncato."},
        DamageCase{"CutBeforeALaterPage", [](std::string& b) { putI32(b, kCountAt, 3); },
                   "pagina 3: Errore di lettura: fine dei dati raggiunta"},
        DamageCase{"AbsurdCount", [](std::string& b) { putI32(b, kCountAt, 0x7FFFFFFF); },
                   "numero di pagine errato (2147483647)."},
        DamageCase{"NegativeCount", [](std::string& b) { putI32(b, kCountAt, 0xFFFFFFFF); },
                   "numero di pagine errato (-1)."},
        DamageCase{"NextPageBackwards",
                   [](std::string& b) { putI32(b, kFirstRecord, kFirstRecord); },
                   "pagina 1: posizione della pagina successiva errata (6)."},
        DamageCase{"NextPageInsideTheDrawing",
                   [](std::string& b) { putI32(b, kFirstRecord, kMetafileAt + 100); },
                   "pagina 1: posizione della pagina successiva errata (122)."},
        DamageCase{"NextPagePastTheEnd",
                   [](std::string& b) { putI32(b, kFirstRecord, 0x7FFFFFF0); },
                   "pagina 1: posizione della pagina successiva errata (2147483632)."},
        DamageCase{"NegativeNextPage", [](std::string& b) { putI32(b, kFirstRecord, 0xFFFFFF00); },
                   "pagina 1: posizione della pagina successiva errata (-256)."},
        DamageCase{"HugeDrawingSize",
                   [](std::string& b) { putI32(b, kMetafileAt + 48, 0xFFFFFFF0); },
                   "pagina 1: Metafile non valido: file troncato."},
        DamageCase{"NegativeDrawingSize",
                   [](std::string& b) { putI32(b, kMetafileAt + 48, 0x80000000); },
                   "pagina 1: Metafile non valido: file troncato."},
        DamageCase{"TinyDrawingSize", [](std::string& b) { putI32(b, kMetafileAt + 48, 8); },
                   "pagina 1: Metafile non valido: lunghezza dichiarata errata."},
        DamageCase{"GarbageDrawing",
                   [](std::string& b) { putI32(b, kMetafileAt + 40, 0x12345678); },
                   "pagina 1: Metafile non valido: firma errata."}),
    [](const testing::TestParamInfo<DamageCase>& i) { return std::string(i.param.Name); });

// A file that does not exist gives the stream's error rather than the damaged-file message.
TEST_F(PreparedFileTest, AMissingFileIsTheFileError) {
  TbvReport r;
  EXPECT_THROW(LoadPreparedFile(r, path("manca.bvp")), StreamError);
}

/// Keeps what arrives and whether each page came with its drawing.
class RecordingSink : public PageSink {
 public:
  // The default FailAt of -1 never matches, because indices start at 0. at(0) throws when a page
  // arrives with no text, so a page handed over without its drawing fails the test.
  void PageFinished(int index, const TbvEMFPage& page) override {
    if (FailAt == index) throw Error("disco pieno");
    Indices.push_back(index);
    Texts.push_back(collectPageTexts(page.Metafile).at(0).Text);
  }
  void Finish() override { Finished = true; }
  std::vector<int> Indices;
  std::vector<std::string> Texts;
  bool Finished = false;
  int FailAt = -1;
};

// Pages reach the sink only in index order. Closing page 1 before page 0 holds it back, and
// closing page 0 then sends both. A page that has been handed over keeps its size, paper and
// metrics, but its metafile is emptied.
TEST_F(PreparedFileTest, TheSinkGetsPagesInOrderAndTheirDrawingsAreReleased) {
  TbvReport r;
  RecordingSink sink;
  r.EMFPages.SetSink(&sink);
  TbvPage page;
  for (const char* text : {"uno", "due", "tre", "quattro"})
    test::openPageWithTexts(r.EMFPages, page, {{10, 10, text}});

  r.EMFPages.ClosePage(1);  // a later page first: held back until page 0 is done
  EXPECT_TRUE(sink.Indices.empty());
  r.EMFPages.ClosePage(0);
  EXPECT_EQ(sink.Indices, (std::vector<int>{0, 1}));
  EXPECT_EQ(sink.Texts, (std::vector<std::string>{"uno", "due"}));

  const TbvEMFPage& handed = r.EMFPages.Pages(0);
  EXPECT_TRUE(handed.Metafile.Empty());
  EXPECT_EQ(handed.Metafile.Width(), 793);  // the size stays
  EXPECT_EQ(handed.PaperSize, 9);
  EXPECT_EQ(handed.PageMetrics.PageHeightPx, 1122);
  EXPECT_EQ(r.EMFPages.Count(), 4);

  // Finish is called only after every page has been passed on.
  r.EMFPages.FinishOutput();  // closes the pages still open
  EXPECT_EQ(sink.Indices, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_TRUE(sink.Finished);
  // Saving needs every drawing. The first page's drawing was emptied when it was handed to the
  // sink, so saving stops there and names it page 1.
  EXPECT_EQ(messageOf<Error>([&] { savedBytes(r); }),
            "La pagina 1 non è completa: impossibile salvarla.");
}

// The sink's error reaches the addPageWithTexts call that closed page index 1. Later pages are
// built but not sent, FinishOutput reports the same error again, and the sink's Finish is never
// called.
TEST_F(PreparedFileTest, ASinkThatFailsGetsNoFurtherPagesAndIsNotFinished) {
  TbvReport r;
  RecordingSink sink;
  sink.FailAt = 1;
  r.EMFPages.SetSink(&sink);
  TbvPage page;
  addPageWithTexts(r.EMFPages, page, {{10, 10, "uno"}});
  EXPECT_EQ(messageOf<Error>([&] {
              addPageWithTexts(r.EMFPages, page, {{10, 10, "due"}});
            }),
            "disco pieno");
  addPageWithTexts(r.EMFPages, page,
                   {{10, 10, "tre"}});  // the builder may go on; the sink hears no more
  EXPECT_EQ(sink.Indices, (std::vector<int>{0}));
  EXPECT_EQ(messageOf<Error>([&] { r.EMFPages.FinishOutput(); }), "disco pieno");
  EXPECT_FALSE(sink.Finished);
}

TEST_F(PreparedFileTest, TheFileSinkWritesWhatSavingWritesAndNothingWhenAbandoned) {
  TbvReport r;
  addThreePages(r);
  const std::string saved = savedBytes(r);

  {
    PreparedFileSink sink(path("flusso.bvp"));
    // The pages are complete, and they are given to the sink in order by hand, as the page list
    // would give them.
    for (int i = 0; i < 3; ++i) sink.PageFinished(i, r.EMFPages.Pages(i));
    sink.Finish();
  }
  EXPECT_EQ(readFile(path("flusso.bvp")), saved);

  {
    // This sink is destroyed without Finish, so the file the first sink wrote stays as it was and
    // no partial file is left.
    PreparedFileSink abandoned(path("flusso.bvp"));
    abandoned.PageFinished(0, r.EMFPages.Pages(0));
  }
  EXPECT_EQ(readFile(path("flusso.bvp")), saved);
  EXPECT_EQ(filesInFolder(), 1);
}

}  // namespace
}  // namespace bevaro
