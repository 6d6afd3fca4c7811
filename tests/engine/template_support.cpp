/*
 * Builds the fixtures that the report-model tests share. makeFullTemplate first makes a form named
 * FormData that owns a dataset Orders and registers it, so the database data source can point at
 * Orders. It then fills a report with a plain and a database data source, two pages, several
 * object kinds, value mappings and variables, and sets most fields away from their defaults.
 * setCommon gives each object's base fields numbers shifted by a seed, so every object stores
 * different values. writeTempFile supplies the file that the OLE object is created from.
 */
#include "engine/template_support.h"

#include "data/memory_data_set.h"
#include "engine/band_view.h"
#include "engine/context.h"
#include "engine/memo_view.h"
#include "engine/ole_view.h"
#include "engine/picture_view.h"
#include "engine/subreport_view.h"
#include "platform/form_resource.h"
#include "platform/registry.h"

#include <unistd.h>

#include <filesystem>

namespace bevaro::test {

namespace {

// The seed shifts every number. For example, seed 2 gives Left 12, Top 22, Width 302, Height 42,
// Flags 2 and Format 0x01020306. Visible is true for even seeds only. Of the callers below, only
// the memo (seed 1) ends up invisible.
void setCommon(TbvView& v, int seed) {
  v.Left = 10 + seed;
  v.Top = 20 + seed;
  v.Width = 300 + seed;
  v.Height = 40 + seed;
  v.Flags = static_cast<std::uint16_t>(seed);
  v.FrameWidth = 3;
  v.FrameColor = rgb(1, 2, seed);
  v.ReservedWord = 0xBEEF;
  v.FillColor = rgb(200, 100, seed);
  v.Format = 0x01020304 + seed;
  // The three lines cover a bracketed expression, an empty line and non-ASCII text, so a save and
  // load must keep all three.
  v.Memo.Add("riga uno [Orders.Amount]");
  v.Memo.Add("");
  v.Memo.Add("perché € 10");
  v.Visible = seed % 2 == 0;
}

}  // namespace

std::string writeTempFile(const std::string& name, const std::string& bytes) {
  // The folder name carries the process id, so test processes running at the same time do not
  // share files; create_directories succeeds when the folder already exists.
  auto dir = std::filesystem::temp_directory_path() / ("bevaro_model_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::string path = (dir / name).string();
  writeFileAtomically(path, bytes);
  return path;
}

FullTemplate makeFullTemplate() {
  FullTemplate t;
  auto form = std::make_unique<Container>("TForm");
  form->SetName("FormData");
  // The form owns the dataset. The reference stays valid after the form's unique_ptr is moved into
  // t, because moving a unique_ptr does not move the object it points to.
  auto& orders = form->InsertComponent(std::make_unique<MemoryDataSet>());
  orders.SetName("Orders");
  registry().AddForm(*form);
  t.Form = std::move(form);

  t.Report = std::make_unique<TbvReport>();
  TbvReport& r = *t.Report;
  engine().CurReport = &r;
  r.DoublePass = 1;
  r.InterleavePages = -1;
  r.InterleavedNumbering = 7;

  auto plain = std::make_unique<TbvDataset>();
  plain->SetName("Righe");
  plain->RangeBegin = rbCurrent;
  plain->RangeEnd = reCount;
  plain->RangeEndCount = 12;
  r.AddLoadedDataset(std::move(plain));
  auto db = std::make_unique<TbvDBDataSet>();
  db->SetName("Ordini");
  db->SetDataSet(&orders);
  db->Filtered = true;
  db->Filter = "[Orders.Amount] > 10";
  db->RangeEnd = reCurrent;
  r.AddLoadedDataset(std::move(db));

  // Page 0 exists without being added, so only the second page needs Pages.Add().
  TbvPage& first = r.Pages.Pages(0);
  first.Margins = {10, 11, 12, 13};
  first.PrintHeaderOnFirstPage = 0;
  first.PrintFooterOnLastPage = 0;
  first.RepeatTableHeader = -1;
  first.PrintToPrevPage = -1;
  first.ColCount = 2;
  first.ColGap = 5;
  first.ScaleX = 50;
  first.ScaleY = 75;
  TbvPage& second = r.Pages.Add();
  second.PaperSize = kCustomPaper;
  second.PaperWidth = 1234;
  second.PaperHeight = 2345;
  second.Orientation = 1;
  // Called after the custom size and orientation are set, so the page takes those values.
  second.ApplyPaper();

  auto memo = std::make_unique<TbvMemoView>(&r);
  setCommon(*memo, 1);
  memo->AuxText = "#,##0.00";
  memo->Font.Name = "Times New Roman";
  memo->Font.SetSize(14);
  memo->Font.Style = fsBold | fsItalic | fsUnderline;
  memo->Font.Color = clNavy;
  memo->Alignment = 2 | 4 | 8;
  memo->Highlight = {fsItalic | fsBold, clRed, clYellow};
  memo->HighlightExpr = "[Orders.Amount] > 100";
  memo->UseHighlight = -1;
  r.InsertObject(std::move(memo), 0, 0);

  auto band = std::make_unique<TbvBandView>(&r);
  setCommon(*band, 2);
  // A band keeps its band type in FrameFlags, and Flags replaces the seeded value. AuxText names
  // the database data source "Ordini" made above.
  band->FrameFlags = btMasterData;
  band->Flags = boStretched | boCompleteList;
  band->AuxText = "Ordini";
  r.InsertObject(std::move(band), 0, 1);

  auto picture = std::make_unique<TbvPictureView>(&r);
  setCommon(*picture, 4);
  // A 3 x 2 red bitmap with one blue pixel at (1, 1), so a wrong pixel order or a lost pixel shows
  // after a round trip.
  auto image = std::make_unique<Bitmap>(3, 2, Bitmap::argbOf(clRed));
  image->SetPixel(1, 1, Bitmap::argbOf(clBlue));
  picture->Picture.SetGraphic(std::move(image));
  r.InsertObject(std::move(picture), 0, 2);

  auto sub = std::make_unique<TbvSubReportView>(&r);
  setCommon(*sub, 6);
  // Points at the second page, index 1.
  sub->SubPage = 1;
  r.InsertObject(std::move(sub), 0, 3);

  auto ole = std::make_unique<TbvOLEView>(&r);
  setCommon(*ole, 8);
  ole->OleContainer.CreateObjectFromFile(writeTempFile("documento.pdf", onePagePdf(200, 100)));
  r.InsertObject(std::move(ole), 1, 0);

  // Left at its defaults and without a document, so an OLE object with no embedded file is stored
  // as well.
  auto emptyOle = std::make_unique<TbvOLEView>(&r);
  r.InsertObject(std::move(emptyOle), 1, 1);

  // AddValue returns the index of the new mapping. Items holds its name, and Value(v) holds its
  // kind and source.
  int v = r.Values.AddValue();
  r.Values.Items[v] = "Totale";
  r.Values.Value(v).ValueKind = 1;
  r.Values.Value(v).DataSetName = "FormData.Orders";
  r.Values.Value(v).FieldName = "Amount";
  v = r.Values.AddValue();
  r.Values.Items[v] = "Pagina";
  r.Values.Value(v).ValueKind = 2;
  r.Values.Value(v).SpecialIndex = 1;
  r.Values.Value(v).FieldName = "[PAGE#] + 1";
  r.Variables.Add("Azienda=Bevaro");
  // An empty variable line, so the test checks that empty entries survive.
  r.Variables.Add("");
  return t;
}

}  // namespace bevaro::test
