// Issue 5: a template written and read back keeps every stored field.
#include <gtest/gtest.h>

#include "data/data_set.h"
#include "engine/band_view.h"
#include "engine/context.h"
#include "engine/memo_view.h"
#include "engine/ole_view.h"
#include "engine/picture_view.h"
#include "engine/subreport_view.h"
#include "engine/template_json.h"
#include "engine/template_support.h"
#include "platform/errors.h"
#include "platform/text.h"

namespace bevaro {
namespace {

using test::loadTemplate;
using test::saveTemplate;

TEST(TemplateRoundTrip, EveryStoredFieldSurvives) {
  auto full = test::makeFullTemplate();
  std::string written = saveTemplate(*full.Report);
  // The first byte is the version, 29 here because the full template is written in the older
  // encoding.
  ASSERT_EQ(static_cast<unsigned char>(written[0]), 29);

  TbvReport loaded;
  // takeShown returns the messages the load showed; an empty list means the load raised no error
  // box.
  loadTemplate(loaded, written);
  EXPECT_TRUE(test::takeShown().empty());
  // Writing what was read gives the same bytes: nothing stored was lost or changed.
  EXPECT_EQ(saveTemplate(loaded), written);

  // And the reader put each field where it belongs.
  EXPECT_EQ(loaded.DoublePass, 1);
  EXPECT_EQ(loaded.InterleavePages, -1);
  EXPECT_EQ(loaded.InterleavedNumbering, 7);
  ASSERT_EQ(loaded.Datasets.Count(), 2);
  // Data sources are found by name; the dataset of the database source must be the same object as
  // the form's Orders component.
  auto* db = dynamic_cast<TbvDBDataSet*>(loaded.Datasets.Objects(loaded.Datasets.IndexOf("Ordini")));
  ASSERT_NE(db, nullptr);
  EXPECT_EQ(static_cast<Component*>(db->DataSetComponent()), full.Form->FindComponent("Orders"));
  EXPECT_TRUE(db->Filtered);
  EXPECT_EQ(db->Filter, "[Orders.Amount] > 10");
  auto* plain = loaded.Datasets.Objects(loaded.Datasets.IndexOf("Righe"));
  EXPECT_EQ(plain->RangeBegin, rbCurrent);
  EXPECT_EQ(plain->RangeEnd, reCount);
  EXPECT_EQ(plain->RangeEndCount, 12);

  // Page and object checks follow, to make sure the reader put each value on the right page.
  ASSERT_EQ(loaded.Pages.Count(), 2);
  const TbvPage& p0 = loaded.Pages.Pages(0);
  EXPECT_EQ(p0.Margins, (Rect{10, 11, 12, 13}));
  EXPECT_EQ(p0.ScaleX, 50);
  EXPECT_EQ(p0.ScaleY, 75);
  EXPECT_EQ(p0.ColCount, 2);
  EXPECT_EQ(p0.RepeatTableHeader, -1);
  const TbvPage& p1 = loaded.Pages.Pages(1);
  EXPECT_EQ(p1.PaperSize, kCustomPaper);
  EXPECT_EQ(p1.PaperWidth, 1234);
  EXPECT_EQ(p1.Orientation, 1);

  // Objects keep their order and their class: memo, band, picture, subreport on page 0.
  ASSERT_EQ(p0.Objects.size(), 4u);
  auto& memo = dynamic_cast<TbvMemoView&>(*p0.Objects[0]);
  EXPECT_EQ(memo.Name, "Memo1");
  EXPECT_EQ(memo.Font.Name, "Times New Roman");
  EXPECT_EQ(memo.Font.Size(), 14);
  EXPECT_EQ(memo.Font.Style, unsigned{fsBold | fsItalic | fsUnderline});
  EXPECT_EQ(memo.Highlight, (Highlight{fsItalic | fsBold, clRed, clYellow}));
  EXPECT_EQ(memo.HighlightExpr, "[Orders.Amount] > 100");
  EXPECT_EQ(memo.AuxText, "#,##0.00");
  // Text joins the lines with CRLF, and the empty middle line is kept.
  EXPECT_EQ(memo.Memo.Text(), "riga uno [Orders.Amount]\r\n\r\nperché € 10\r\n");
  EXPECT_FALSE(memo.Visible);
  EXPECT_EQ(memo.ReservedWord, 0xBEEF);
  auto& band = dynamic_cast<TbvBandView&>(*p0.Objects[1]);
  EXPECT_EQ(band.BandType(), btMasterData);
  EXPECT_EQ(band.DataSetName(), "Ordini");
  auto& picture = dynamic_cast<TbvPictureView&>(*p0.Objects[2]);
  ASSERT_EQ(picture.Picture.Kind(), pkBitmap);
  // The bitmap's pixels survive as well, e.g. pixel (1,1) is still blue.
  EXPECT_EQ(dynamic_cast<const Bitmap&>(*picture.Picture.GetGraphic()).Pixel(1, 1), Bitmap::argbOf(clBlue));
  EXPECT_EQ(dynamic_cast<TbvSubReportView&>(*p0.Objects[3]).SubPage, 1);
  ASSERT_EQ(p1.Objects.size(), 2u);
  auto& ole = dynamic_cast<TbvOLEView&>(*p1.Objects[0]);
  EXPECT_EQ(ole.Kind, okAddIn);
  // The OLE view keeps its natural size exactly; the second OLE view was stored without an object
  // and loads without one.
  EXPECT_EQ(ole.OleContainer.NaturalSize(), (HimetricSize{7056, 3528}));
  EXPECT_FALSE(dynamic_cast<TbvOLEView&>(*p1.Objects[1]).OleContainer.HasObject());

  ASSERT_EQ(loaded.Values.Count(), 2);
  EXPECT_EQ(loaded.Values.FindValue("totale")->DataSetName, "FormData.Orders");
  EXPECT_EQ(loaded.Values.FindValue("Pagina")->FieldName, "[PAGE#] + 1");
  EXPECT_EQ(loaded.Variables.Text(), "Azienda=Bevaro\r\n\r\n");
}

TEST(TemplateRoundTrip, WriterCutsLongTextsToTheirLimits) {
  TbvReport r;
  auto memo = std::make_unique<TbvMemoView>(&r);
  memo->Memo.Add(std::string(2000, 'x'));
  // An empty AuxText is still written, as one empty line.
  memo->AuxText = "";
  r.InsertObject(std::move(memo), 0, 0);
  int v = r.Values.AddValue();
  r.Values.Items[v] = std::string(300, 'n');

  TbvReport loaded;
  loadTemplate(loaded, saveTemplate(r));
  const TbvView& m = *loaded.Pages.Pages(0).Objects[0];
  // The 2000-character line comes back cut to 1024 characters.
  EXPECT_EQ(m.Memo[0], std::string(1024, 'x'));
  EXPECT_EQ(m.AuxText, "");  // written as one empty line, read back as empty
  // The 300-character value name comes back cut to 255.
  EXPECT_EQ(loaded.Values.Items[0], std::string(255, 'n'));
}

// Issue 19: a text beyond CP1252 makes the template version 30, the same
// layout with UTF-8 texts; one that fits keeps version 29 and its CP1252 bytes.
TEST(TemplateRoundTrip, TextsBeyondCp1252AreWrittenAsVersion30) {
  // Builds a report holding one memo with the given text, so each version check differs only in
  // that text.
  const auto withMemo = [](const std::string& text) {
    auto r = std::make_unique<TbvReport>();
    auto memo = std::make_unique<TbvMemoView>(r.get());
    memo->Memo.Add(text);
    r->InsertObject(std::move(memo), 0, 0);
    return r;
  };
  const std::string fits = saveTemplate(*withMemo("Perché € 10"));
  EXPECT_EQ(static_cast<unsigned char>(fits[0]), 29);
  EXPECT_NE(fits.find("Perch\xE9 \x80 10"), std::string::npos);  // CP1252 bytes, as always

  // Polish, Greek, Cyrillic and Japanese letters fall outside CP1252, which forces version 30.
  const std::string names = "Stanisław Wójcik, Ελένη, Дмитрий, 山田太郎";
  const std::string wide = saveTemplate(*withMemo(names));
  EXPECT_EQ(static_cast<unsigned char>(wide[0]), 30);
  EXPECT_NE(wide.find(names), std::string::npos);  // UTF-8 bytes
  // The same layout: only the version byte and the texts differ.
  EXPECT_EQ(wide.size() - names.size(), saveTemplate(*withMemo("x")).size() - 1);

  TbvReport loaded;
  loadTemplate(loaded, wide);
  EXPECT_TRUE(test::takeShown().empty());
  EXPECT_EQ(loaded.Pages.Pages(0).Objects[0]->Memo[0], names);
  // Saving the loaded report again keeps version 30 and gives the same bytes.
  EXPECT_EQ(saveTemplate(loaded), wide);
}

TEST(TemplateRoundTrip, LongUtf8TextsAreCutBetweenCharacters) {
  TbvReport r;
  auto memo = std::make_unique<TbvMemoView>(&r);
  // "x" plus 400 three-byte characters is 1201 bytes, so the cut at 1024 must fall between
  // characters.
  memo->Memo.Add("x" + [] { std::string s; for (int i = 0; i < 400; ++i) s += "語"; return s; }());
  r.InsertObject(std::move(memo), 0, 0);
  int v = r.Values.AddValue();
  r.Values.Items[v] = std::string(254, 'n') + "ł";  // 256 bytes: ł does not fit whole

  TbvReport loaded;
  loadTemplate(loaded, saveTemplate(r));
  const std::string& line = loaded.Pages.Pages(0).Objects[0]->Memo[0];
  EXPECT_EQ(line.size(), 1 + 341 * 3u);  // the most whole characters in 1024 bytes
  EXPECT_EQ(fromUtf8(line), line);
  // 254 bytes plus the two bytes of ł is 256, one more than the 255-byte limit, so all of ł is
  // dropped rather than half of it.
  EXPECT_EQ(loaded.Values.Items[0], std::string(254, 'n'));
}

// Issue 10: a page list that ends before any page loads as stored, without a
// page made up; placing an object on it is refused, not a crash.
TEST(TemplateRoundTrip, ATemplateWithoutPagesLoadsNone) {
  // Clearing the page list makes the saved template store no page at all.
  TbvReport written;
  written.Pages.Clear();
  TbvReport r;
  loadTemplate(r, saveTemplate(written));
  EXPECT_TRUE(test::takeShown().empty());
  EXPECT_EQ(r.Pages.Count(), 0);
  try {
    r.InsertObject(std::make_unique<TbvMemoView>(&r), 0, 0);
    FAIL() << "inserted on a page that does not exist";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Indice della lista fuori dai limiti (0)");
  }

  // The JSON export of a report without pages also rebuilds one without pages.
  templateFromJson(r, templateToJson(r));
  EXPECT_EQ(r.Pages.Count(), 0);
  templateFromJson(r, "{}");  // a source without a page list keeps a new report's page
  EXPECT_EQ(r.Pages.Count(), 1);
}

TEST(TemplateRoundTrip, ObjectsBeyondPage256AreRefused) {
  TbvReport r;
  // A new report has one page, so this makes 257 pages, with indexes 0 to 256.
  for (int i = 1; i < 257; ++i) r.Pages.Add();
  r.InsertObject(std::make_unique<TbvMemoView>(&r), 255, 0);
  EXPECT_NO_THROW(saveTemplate(r));  // the 256th page is still addressable
  // Index 256 is the 257th page, one past the last page that can hold objects.
  r.InsertObject(std::make_unique<TbvMemoView>(&r), 256, 0);
  try {
    saveTemplate(r);
    FAIL() << "saved objects on page 257";
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()),
              "Impossibile salvare il report: la pagina 257 contiene oggetti, ma un modello può "
              "contenere oggetti solo nelle prime 256 pagine.");
  }
}

TEST(TemplateRoundTrip, TemplateInsideALargerStreamKeepsItsPicturePositions) {
  TbvReport r;
  auto picture = std::make_unique<TbvPictureView>(&r);
  picture->Picture.SetGraphic(std::make_unique<Bitmap>(4, 3));
  r.InsertObject(std::move(picture), 0, 0);
  MemoryStream s;
  // The template starts after the 8-byte prefix, and Seek(8) puts the reader there; a 4 by 3
  // bitmap only loads if its data is found from where the template begins.
  s.WriteBytes("prefisso");
  r.SaveToStream(s);
  s.Seek(8);
  TbvReport loaded;
  loaded.LoadFromStream(s);
  EXPECT_TRUE(test::takeShown().empty());
  const Picture& read = dynamic_cast<TbvPictureView&>(*loaded.Pages.Pages(0).Objects[0]).Picture;
  EXPECT_EQ(read.Kind(), pkBitmap);
  EXPECT_EQ(read.Width(), 4);
  EXPECT_EQ(read.Height(), 3);
}

}  // namespace
}  // namespace bevaro
