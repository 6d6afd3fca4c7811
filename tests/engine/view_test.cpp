// Issue 5: the object base: naming, copying, geometry, background and frame.
#include <gtest/gtest.h>

#include "engine/band_view.h"
#include "engine/context.h"
#include "engine/memo_view.h"
#include "engine/object_factory.h"
#include "engine/ole_view.h"
#include "engine/picture_view.h"
#include "engine/subreport_view.h"
#include "engine/template_support.h"

namespace bevaro {
namespace {

// A new object takes the first number of its kind not used by an object already inserted in its
// report, comparing names without regard to case.
TEST(ViewNaming, NewObjectsTakeTheFirstFreeNumberWithoutRegardToCase) {
  TbvReport r;
  for (int i = 0; i < 3; ++i) {
    auto memo = std::make_unique<TbvMemoView>(&r);
    EXPECT_EQ(memo->Name, "Memo" + std::to_string(i + 1));
    // Each memo is inserted before the next one is made, because names are chosen at construction
    // from the objects already in the report.
    r.InsertObject(std::move(memo), 0, i);
  }
  TbvReport other;
  auto a = std::make_unique<TbvMemoView>(&other);
  a->Name = "memo1";
  auto b = std::make_unique<TbvMemoView>(&other);
  b->Name = "MEMO2";
  other.InsertObject(std::move(a), 0, 0);
  other.InsertObject(std::move(b), 0, 1);
  // These temporaries are never inserted, so each takes a number without using it up. "memo1" and
  // "MEMO2" block Memo1 and Memo2, while the other kinds start at 1.
  EXPECT_EQ(TbvMemoView(&other).Name, "Memo3");
  EXPECT_EQ(TbvOLEView(&other).Name, "OLE1");
  EXPECT_EQ(TbvSubReportView(&other).Name, "SubReport1");
  EXPECT_EQ(TbvPictureView(&other).Name, "Picture1");
  EXPECT_EQ(TbvBandView(&other).Name, "Band1");
  // Without a report there is nothing to clash with, so numbering starts at 1.
  EXPECT_EQ(TbvMemoView(nullptr).Name, "Memo1");
}

TEST(ViewDefaults, EachKindStartsWithItsOwnValues) {
  TbvMemoView memo(nullptr);
  EXPECT_EQ(memo.Kind, okMemo);
  EXPECT_EQ(memo.FillColor, clNone);
  EXPECT_EQ(memo.FrameWidth, 1);
  EXPECT_EQ(memo.SavedHeight, -1);
  EXPECT_TRUE(memo.Visible);
  EXPECT_EQ(memo.Format, 512 + ',');  // Italian decimal separator
  EXPECT_EQ(memo.Font.Name, "Arial");
  EXPECT_EQ(memo.Font.Size(), 10);
  EXPECT_EQ(memo.LineHeight, 15);
  EXPECT_EQ(memo.Highlight, (Highlight{fsBold, clBlack, clWhite}));
  TbvBandView band(nullptr);
  EXPECT_EQ(band.Kind, okBand);
  EXPECT_EQ(band.Format, 0);
  EXPECT_EQ(TbvPictureView(nullptr).Flags, pfStretched | pfKeepAspect);
  TbvOLEView ole(nullptr);
  EXPECT_EQ(ole.Flags, pfStretched);
  EXPECT_EQ(ole.Kind, okAddIn);  // stored as an add-in even when a program made it
  EXPECT_EQ(TbvSubReportView(nullptr).Kind, okSubReport);
}

// Assign copies every field. The source's name is kept only when it is free in the target's
// report.
TEST(ViewAssign, CopiesEverythingButATakenName) {
  TbvReport r;
  auto source = std::make_unique<TbvMemoView>(&r);
  source->Left = 5;
  source->Memo.Add("riga");
  source->Font.Name = "Courier New";
  source->HighlightExpr = "1";
  source->Visible = false;
  TbvMemoView& src = *source;
  r.InsertObject(std::move(source), 0, 0);

  TbvMemoView copy(&r);
  copy.Assign(src);
  // "Memo1" is taken in r by the source itself, so the copy keeps the name it got at construction.
  EXPECT_EQ(copy.Name, "Memo2");
  EXPECT_EQ(copy.Left, 5);
  EXPECT_EQ(copy.Memo.Text(), "riga\r\n");
  EXPECT_EQ(copy.Font.Name, "Courier New");
  EXPECT_EQ(copy.HighlightExpr, "1");
  EXPECT_FALSE(copy.Visible);

  TbvReport elsewhere;
  TbvMemoView foreign(&elsewhere);
  foreign.Assign(src);
  EXPECT_EQ(foreign.Name, "Memo1");  // free in the other report, so copied
  TbvPictureView picture(&r);
  // Assigning from an object of another class raises an Error.
  EXPECT_THROW(picture.Assign(src), Error);
}

TEST(ViewAssign, OleCopiesOrEmptiesTheDocument) {
  TbvOLEView full(nullptr), empty(nullptr), target(nullptr);
  full.OleContainer.CreateObjectFromFile(test::writeTempFile("copia.pdf", test::onePagePdf(100, 50)));
  target.Assign(full);
  EXPECT_EQ(target.OleContainer, full.OleContainer);
  // 100 × 50 points at 96/72 pixels per point gives 133.3 × 66.7, rounded to 133 × 67.
  EXPECT_EQ(target.NaturalSize(), (Point{133, 67}));  // 100 x 50 points at 96 pixels per inch
  target.Assign(empty);
  EXPECT_FALSE(target.OleContainer.HasObject());
}

// The shared host form is created with the first live OLE object and is gone once the last one is
// destroyed. The opening assert needs no OLE object to be alive from earlier tests.
TEST(OleHostForm, ExistsExactlyWhileAnOleObjectDoes) {
  ASSERT_EQ(TbvOLEView::LiveCount(), 0);
  EXPECT_EQ(TbvOLEView::HostForm(), nullptr);
  auto a = std::make_unique<TbvOLEView>(nullptr);
  Container* host = TbvOLEView::HostForm();
  ASSERT_NE(host, nullptr);
  auto b = std::make_unique<TbvOLEView>(nullptr);
  EXPECT_EQ(TbvOLEView::HostForm(), host);
  EXPECT_EQ(TbvOLEView::LiveCount(), 2);
  a.reset();
  EXPECT_EQ(TbvOLEView::HostForm(), host);
  b.reset();
  EXPECT_EQ(TbvOLEView::HostForm(), nullptr);
}

struct DrawRectCase {
  int FrameWidth;
  std::uint16_t FrameFlags;
  Rect Expected;
  int GapX, GapY;
};
// The object of the frame tables: 100 x 50 at (10, 20).
void placeFramed(TbvView& v, int frameWidth, std::uint16_t frameFlags) {
  v.Left = 10;
  v.Top = 20;
  v.Width = 100;
  v.Height = 50;
  v.FrameWidth = frameWidth;
  v.FrameFlags = frameFlags;
}

class CalcDrawRect : public testing::TestWithParam<DrawRectCase> {};

TEST_P(CalcDrawRect, InsetsByTheFrame) {
  const auto& c = GetParam();
  TbvMemoView v(nullptr);
  placeFramed(v, c.FrameWidth, c.FrameFlags);
  v.CalcDrawRect();
  EXPECT_EQ(v.DrawRect, c.Expected);
  EXPECT_EQ(v.GapX, c.GapX);
  EXPECT_EQ(v.GapY, c.GapY);
}

// With no inset, the drawing rectangle is one pixel larger than the object on the right and
// bottom: 10 + 100 + 1 = 111. The cases with width 4 show the insets are unequal: left and top
// move in by 1, right and bottom by 2. The gaps also grow with the frame width: 2, 1 up to width
// 1, then 3, 1 at width 3 and 4, 2 at width 4.
INSTANTIATE_TEST_SUITE_P(Frames, CalcDrawRect, testing::Values(
    DrawRectCase{1, 0, {10, 20, 111, 71}, 2, 1},      // one pixel larger right and bottom
    DrawRectCase{1, frAll, {10, 20, 111, 71}, 2, 1},  // width 1: nothing to take in
    DrawRectCase{3, frAll, {11, 21, 110, 70}, 3, 1},  // each edge in by 1
    DrawRectCase{4, frLeft | frTop, {11, 21, 111, 71}, 4, 2},
    DrawRectCase{4, frRight | frBottom, {10, 20, 109, 69}, 4, 2},
    DrawRectCase{0, frAll, {10, 20, 111, 71}, 2, 1}));

struct ClipCase {
  int FrameWidth;
  std::uint16_t FrameFlags;
  bool Grow;
  Rect Expected;
};
class ClipRegion : public testing::TestWithParam<ClipCase> {};

TEST_P(ClipRegion, CoversTheFrame) {
  const auto& c = GetParam();
  TbvMemoView v(nullptr);
  placeFramed(v, c.FrameWidth, c.FrameFlags);
  EXPECT_EQ(v.ClipRegion(c.Grow), ClipArea{c.Expected});
}

// The clip area grows outward by the frame. Width 5 on all edges gives 2 on each side, for example
// 10 - 2 = 8. With Grow it extends a further 10, for example 8 - 10 = -2.
INSTANTIATE_TEST_SUITE_P(Frames, ClipRegion, testing::Values(
    ClipCase{1, 0, false, {10, 20, 111, 71}},
    ClipCase{5, frAll, false, {8, 18, 113, 73}},
    ClipCase{5, frAll, true, {-2, 8, 123, 83}},
    ClipCase{4, frLeft, false, {8, 20, 111, 71}}));

// Issue 15: objects stored near the integer limits keep their edges at the
// limit instead of overflowing.
TEST(ViewGeometry, EdgesNearTheIntegerLimitsStayThere) {
  TbvMemoView v(nullptr);
  v.Left = 10;
  v.Top = 2147483647;
  v.Width = 100;
  v.Height = 20;
  v.CalcDrawRect();
  EXPECT_EQ(v.DrawRect, (Rect{10, 2147483647, 111, 2147483647}));
  EXPECT_EQ(v.ClipRegion(true), (ClipArea{{0, 2147483637, 121, 2147483647}}));
  v.Left = -2147483648;
  v.Top = -2147483648;
  v.Width = 2147483647;
  v.Height = -2147483648;
  v.FrameWidth = -2147483648;  // half of it widens every edge
  v.FrameFlags = frAll;
  // INT_MIN plus the width INT_MAX gives right -1. A bottom of INT_MIN plus INT_MIN clamps to
  // INT_MIN.
  EXPECT_EQ(v.outline(), (Rect{-2147483648, -2147483648, -1, -2147483648}));
  // The right edge is -1 + 1073741824 (half the frame width) + 10 = 1073741833. The left and top
  // widen past INT_MIN and stay at it.
  EXPECT_EQ(v.ClipRegion(true), (ClipArea{{-2147483648, -2147483648, 1073741833, -2147483648}}));
  // The true width is 2^32 - 1, which does not fit in an int, so Width() returns INT_MAX.
  EXPECT_EQ((Rect{-2147483648, 0, 2147483647, 1}).Width(), 2147483647);
}

// The drawing tests look at the calls a canvas receives.
class ViewDrawing : public testing::Test {
 protected:
  // The canvas is bound before CalcDrawRect, so each test starts with a computed drawing rectangle
  // and a fresh set of recorded calls.
  void SetUp() override {
    m_view.Left = 10;
    m_view.Top = 20;
    m_view.Width = 100;
    m_view.Height = 50;
    m_view.StartDrawing(m_canvas);
    m_view.CalcDrawRect();
  }
  // The engine settings are shared by all tests, so the changes made here are undone for the tests
  // that follow.
  void TearDown() override {
    engine().OutputMode = kDesignOutput;
    engine().FirstPass = false;
    engine().CurView = nullptr;
  }
  TbvMemoView m_view{nullptr};
  test::RecordingCanvas m_canvas;
};

// In design mode, the default fill and frame still produce a white fill of the drawing rectangle
// and eight short corner lines. Drawing also makes this view engine().CurView.
TEST_F(ViewDrawing, DesignShowsCornerMarksAndAWhiteBackground) {
  m_view.DrawBackground();
  m_view.DrawFrame();
  auto fills = m_canvas.Of("fill");
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_EQ(fills[0].Box, (Rect{10, 20, 111, 71}));  // the drawing rectangle
  EXPECT_EQ(fills[0].BrushColor, clWhite);
  auto lines = m_canvas.Of("line");
  ASSERT_EQ(lines.size(), 8u);
  // The first mark runs up the left edge from (10, 23) to the corner (10, 20).
  EXPECT_EQ(lines[0].Box, (Rect{10, 23, 10, 20}));
  EXPECT_EQ(lines[7].Box, (Rect{109, 69, 109, 65}));
  EXPECT_EQ(lines[0].PenColor, clBlack);
  EXPECT_EQ(&m_view, engine().CurView);
}

// When printing, the default fill clNone and empty frame flags produce no canvas calls.
TEST_F(ViewDrawing, PrintingPaintsNothingWithoutFrameOrFill) {
  engine().OutputMode = kPrintOutput;
  m_view.DrawBackground();
  m_view.DrawFrame();
  EXPECT_TRUE(m_canvas.Calls.empty());
}

TEST_F(ViewDrawing, PrintingFillsTheObjectRectangle) {
  engine().OutputMode = kPrintOutput;
  m_view.FillColor = clYellow;
  m_view.DrawBackground();
  ASSERT_EQ(m_canvas.Calls.size(), 1u);
  // The print fill covers the object itself, {10, 20, 110, 70}, without the extra pixel of the
  // drawing rectangle used in design.
  EXPECT_EQ(m_canvas.Calls[0].Box, (Rect{10, 20, 110, 70}));
  EXPECT_EQ(m_canvas.Calls[0].BrushColor, clYellow);
}

// The first pass draws nothing, even with a fill and a full frame.
TEST_F(ViewDrawing, FirstPassDrawsNothing) {
  engine().FirstPass = true;
  m_view.FillColor = clYellow;
  m_view.FrameFlags = frAll;
  m_view.DrawBackground();
  m_view.DrawFrame();
  EXPECT_TRUE(m_canvas.Calls.empty());
}

// All four edges make one clear-brush rectangle over the drawing rectangle. Fewer edges make one
// line each, drawn on the object's own edges in the order right, bottom, left, top, skipping the
// edges that are off.
TEST_F(ViewDrawing, FullFrameIsOneRectangleAndPartialFramesAreLinesInOrder) {
  engine().OutputMode = kPrintOutput;
  m_view.FrameFlags = frAll;
  m_view.FrameWidth = 2;
  m_view.FrameColor = clRed;
  m_view.DrawFrame();
  ASSERT_EQ(m_canvas.Calls.size(), 1u);
  EXPECT_EQ(m_canvas.Calls[0].Op, "rect");
  EXPECT_EQ(m_canvas.Calls[0].Box, (Rect{10, 20, 111, 71}));
  EXPECT_EQ(m_canvas.Calls[0].PenWidth, 2);
  EXPECT_EQ(m_canvas.Calls[0].Brush, bsClear);

  m_canvas.Calls.clear();
  m_view.FrameFlags = frTop | frRight | frBottom;
  m_view.DrawFrame();
  auto lines = m_canvas.Of("line");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].Box, (Rect{110, 20, 110, 70}));  // right
  EXPECT_EQ(lines[1].Box, (Rect{10, 70, 110, 70}));   // bottom
  EXPECT_EQ(lines[2].Box, (Rect{10, 20, 110, 20}));   // top
  EXPECT_EQ(lines[0].PenColor, clRed);
}

// The cross joins opposite corners of the object rectangle with a red pen of width 2.
TEST_F(ViewDrawing, RedCrossCoversAnInvisibleObject) {
  m_view.DrawRedCross();
  auto lines = m_canvas.Of("line");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].Box, (Rect{10, 20, 110, 70}));
  EXPECT_EQ(lines[1].Box, (Rect{110, 20, 10, 70}));
  EXPECT_EQ(lines[0].PenColor, clRed);
  EXPECT_EQ(lines[0].PenWidth, 2);
}

// Destroying a data band frees the report's data source named by its aux text, matched without
// regard to case. The second band naming the same source finds none and frees nothing.
TEST(ViewDestruction, DataBandFreesTheDataSourceItNamesOnce) {
  TbvReport r;
  engine().CurReport = &r;
  auto ds = std::make_unique<TbvDataset>();
  ds->SetName("Righe");
  r.AddLoadedDataset(std::move(ds));
  auto first = std::make_unique<TbvBandView>(&r);
  first->FrameFlags = btMasterData;
  first->AuxText = "righe";
  auto second = std::make_unique<TbvBandView>(&r);
  second->FrameFlags = btDetailData;
  second->AuxText = "Righe";
  first.reset();
  EXPECT_EQ(r.Datasets.Count(), 0);
  second.reset();  // finds nothing left to free
  EXPECT_EQ(r.Datasets.Count(), 0);
}

// The search covers every page and ignores case. An object passed as the last argument is not
// returned, so excluding the only match gives nullptr, as does a null report.
TEST(FindObject, SearchesEveryPageWithoutRegardToCase) {
  TbvReport r;
  r.Pages.Add();
  auto memo = std::make_unique<TbvMemoView>(&r);
  TbvView* raw = memo.get();
  memo->Name = "Totale";
  r.InsertObject(std::move(memo), 1, 0);
  EXPECT_EQ(FindObject(&r, "TOTALE", nullptr), raw);
  EXPECT_EQ(FindObject(&r, "totale", raw), nullptr);
  EXPECT_EQ(FindObject(nullptr, "Totale", nullptr), nullptr);
}

// The page index must exist, and the position may be at most the page's object count. Inserting at
// 0 puts the object in front.
TEST(InsertObject, RefusesPositionsOutsideTheList) {
  TbvReport r;
  EXPECT_THROW(r.InsertObject(std::make_unique<TbvMemoView>(&r), 1, 0), Error);
  EXPECT_THROW(r.InsertObject(std::make_unique<TbvMemoView>(&r), 0, 1), Error);
  r.InsertObject(std::make_unique<TbvMemoView>(&r), 0, 0);
  auto second = std::make_unique<TbvMemoView>(&r);
  second->Name = "Primo";
  r.InsertObject(std::move(second), 0, 0);
  EXPECT_EQ(r.Pages.Pages(0).Objects[0]->Name, "Primo");
}

TEST(BlobPicture, RecognisesImagesWithOrWithoutAnEightByteHeader) {
  struct Case {
    std::string Bytes;
    std::optional<BlobPictureFormat> Expected;
  };
  // The eight-byte header can precede any format. The matching offset 8 then tells where the image
  // data starts.
  const std::string header(8, '\x07');
  const Case cases[] = {
      {"BM....", BlobPictureFormat{pkBitmap, 0}},
      {header + "BM..", BlobPictureFormat{pkBitmap, 8}},
      {std::string("\0\0\1\0..", 6), BlobPictureFormat{pkIcon, 0}},
      {std::string("\xFF\xD8\xFF\xE0", 4), BlobPictureFormat{pkJpeg, 0}},
      {header + "\xFF\xD8", BlobPictureFormat{pkJpeg, 8}},
      {std::string("\1\0\0\0", 4), BlobPictureFormat{pkMetafile, 0}},
      {std::string("\xD7\xCD\xC6\x9A", 4), BlobPictureFormat{pkMetafile, 0}},
      {"GIF89a......", std::nullopt},
      {"GIF", BlobPictureFormat{pkMetafile, 8}},  // bytes past the end count as zero
  };
  for (const auto& c : cases) EXPECT_EQ(detectBlobPicture(c.Bytes), c.Expected) << c.Bytes;

  TbvPictureView p(nullptr);
  MemoryStream bmp;
  Bitmap(2, 5).SaveToStream(bmp);
  // A bitmap behind the header loads as a bitmap of the right height and marks the blob as loaded.
  p.LoadFromBlobField({false, header + bmp.Bytes()});
  EXPECT_EQ(p.BlobPicture.Kind(), pkBitmap);
  EXPECT_EQ(p.BlobPicture.Height(), 5);
  EXPECT_TRUE(p.BlobLoaded);
  try {
    p.LoadFromBlobField({false, "GIF89a......"});
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()), "Formato immagine sconosciuto.");
  }
  // With the flag set and no bytes, the picture is left without a graphic.
  p.LoadFromBlobField({true, {}});
  EXPECT_EQ(p.BlobPicture.GetGraphic(), nullptr);
}

// The OLE object holds the first registry slot. Registration stops at kMaxAddIns: the 33rd class
// raises an Error and the count stays at 32.
TEST(AddInRegistry, HoldsTheOleObjectAndRefusesA33rdClass) {
  ASSERT_GE(AddInRegistry().size(), 1u);
  EXPECT_EQ(AddInRegistry()[0].ClassName, "TbvOLEView");
  EXPECT_EQ(AddInRegistry()[0].Hint, "Inserisci oggetto OLE");
  while (AddInRegistry().size() < kMaxAddIns)
    RegisterAddIn({"TbvProva" + std::to_string(AddInRegistry().size()),
                   [](TbvReport* r) { return std::make_unique<TbvMemoView>(r); }, nullptr, "", {}});
  try {
    RegisterAddIn({"TbvTroppo", {}, nullptr, "", {}});
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()),
              "Impossibile registrare l'oggetto avanzato TbvTroppo: sono ammessi al massimo 32 oggetti avanzati.");
  }
  EXPECT_EQ(AddInRegistry().size(), 32u);
  engine().CurReport = nullptr;
  // An add-in is created from its registered factory by class name, even with no current report.
  auto created = CreateObject(okAddIn, "TbvProva5");
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(created->Kind, okAddIn);
}

}  // namespace
}  // namespace bevaro
