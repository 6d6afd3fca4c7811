// The JSON source of a template holds every stored field.
#include <gtest/gtest.h>

#include "engine/band_view.h"
#include "engine/memo_view.h"
#include "engine/template_json.h"
#include "engine/template_support.h"

namespace bevaro {
namespace {

// The JSON export has to lose nothing: the rebuilt report writes the same binary bytes, and
// exporting it again gives the same JSON text.
TEST(TemplateJson, FullTemplateSurvivesJsonAndBack) {
  auto full = test::makeFullTemplate();
  std::string bytes = test::saveTemplate(*full.Report);
  std::string json = templateToJson(*full.Report);
  TbvReport rebuilt;
  templateFromJson(rebuilt, json);
  EXPECT_EQ(test::saveTemplate(rebuilt), bytes);
  EXPECT_EQ(templateToJson(rebuilt), json);
}

TEST(TemplateJson, ShortSourceTakesTheDefaultsOfNewObjects) {
  TbvReport r;
  // Each object gives only its kind and a few fields; every other field has to take the value a
  // new object of that kind gets.
  templateFromJson(r, R"({"pages": [{"objects": [
      {"kind": "band", "bandType": "btMasterData", "top": 100, "height": 20, "auxText": "Clienti"},
      {"kind": "memo", "memo": ["Perché € [Clienti.Nome]"]}]}]})");
  ASSERT_EQ(r.Pages.Count(), 1);
  const auto& objects = r.Pages.Pages(0).Objects;
  ASSERT_EQ(objects.size(), 2u);
  auto& band = dynamic_cast<TbvBandView&>(*objects[0]);
  EXPECT_EQ(band.BandType(), btMasterData);
  // The band has no name in the source, so it is given Band1.
  EXPECT_EQ(band.Name, "Band1");
  auto& memo = dynamic_cast<TbvMemoView&>(*objects[1]);
  EXPECT_EQ(memo.Memo[0], "Perché € [Clienti.Nome]");  // UTF-8 in the source and inside
  EXPECT_EQ(memo.Font.Name, "Arial");
  EXPECT_EQ(memo.FillColor, clNone);
  // No page field is given, so the page keeps a new page's paper width.
  EXPECT_EQ(r.Pages.Pages(0).PaperWidth, 2100);
}

TEST(TemplateJson, UnnamedObjectsTakeTheFirstNameFreeAmongThosePlacedBefore) {
  TbvReport r;
  // MEMO2 is named in upper case; the unnamed objects after it get numbered names, and on the
  // second page Totale is named as well.
  templateFromJson(r, R"({"pages": [{"objects": [
      {"kind": "memo", "name": "MEMO2"}, {"kind": "memo"}, {"kind": "memo"}, {"kind": "band"}]},
      {"objects": [{"kind": "memo", "name": "Totale"}, {"kind": "memo"}]}]})");
  const auto name = [&](int page, int i) { return r.Pages.Pages(page).Objects[static_cast<std::size_t>(i)]->Name; };
  // The first unnamed memo gets Memo1, the lowest number not used by an object placed before it;
  // the next skips Memo2 and gets Memo3; on page 1, Memo1 to Memo3 are already used, so the memo
  // gets Memo4.
  EXPECT_EQ(name(0, 1), "Memo1");
  EXPECT_EQ(name(0, 2), "Memo3");  // Memo2 is taken, whatever its case
  EXPECT_EQ(name(0, 3), "Band1");
  EXPECT_EQ(name(1, 1), "Memo4");  // names count across pages
}

// Options, codes and display formats as words build the same template as the packed numbers.
TEST(TemplateJson, WordsAndPackedNumbersBuildTheSameTemplate) {
  // This source uses words: option names, a paper name, an orientation word, format objects, and a
  // value whose kind and index are given by name.
  TbvReport words;
  templateFromJson(words, R"({"pages": [{"paperSize": "A4 210 x 297 mm", "orientation": "landscape", "objects": [
      {"kind": "band", "bandType": "btMasterData", "flags": ["stretch", "splittable"]},
      {"kind": "memo", "flags": ["stretch", "wordWrap"], "frameFlags": ["left", "top"],
       "alignment": ["center", "middle"], "format": {"number": "#,##0.00"}},
      {"kind": "memo", "format": {"kind": "date", "style": "d mmmm yyyy"}},
      {"kind": "memo", "format": {"kind": "number", "style": "fixed", "decimals": 3, "separator": "."}},
      {"kind": "memo", "format": {"kind": "number", "style": "fixed", "decimals": 3, "separator": "\u00B7"}},
      {"kind": "picture", "flags": ["center", 64]}]}],
      "values": [{"name": "Pagine", "kind": "special", "specialIndex": "TOTALPAGES"}]})");
  TbvReport numbers;
  // This source gives the same settings as the raw numbers the binary format stores; for the first
  // memo, the number pattern goes into auxText next to the format number.
  templateFromJson(numbers, R"({"pages": [{"paperSize": 9, "orientation": 1, "objects": [
      {"kind": 2, "bandType": 5, "flags": 9},
      {"kind": 0, "flags": 3, "frameFlags": 12, "alignment": 10, "format": 17039916, "auxText": "#,##0.00"},
      {"kind": 0, "format": 33751596},
      {"kind": 0, "format": 16843566},
      {"kind": 0, "format": 16843703},
      {"kind": 1, "flags": 66}]}],
      "values": [{"name": "Pagine", "kind": 2, "specialIndex": 8}]})");
  // Equal bytes show that each word form stores the same value as the number given for it.
  EXPECT_EQ(test::saveTemplate(words), test::saveTemplate(numbers));
  // The export writes words where it has them; the search matches the exact indentation, so
  // changing the JSON layout also breaks this check.
  const std::string dumped = templateToJson(numbers);
  EXPECT_NE(dumped.find(R"("format": {
            "number": "#,##0.00"
          })"), std::string::npos) << dumped;
  EXPECT_NE(dumped.find(R"("paperSize": "A4 210 x 297 mm")"), std::string::npos);
  // The code keeps the separator as a byte of the older encoding; the source shows its character.
  EXPECT_NE(dumped.find("\"separator\": \"\u00B7\""), std::string::npos) << dumped;
  // Reading the export back gives the numeric template's bytes again, so words survive a second
  // round trip.
  TbvReport again;
  templateFromJson(again, dumped);
  EXPECT_EQ(test::saveTemplate(again), test::saveTemplate(numbers));
}

// Each case pairs a wrong source with its exact message, and the message names the place in the
// source, e.g. modello.pages[0].objects[0].lfet.
TEST(TemplateJson, WrongSourcesAreRefusedWithThePlace) {
  struct Case {
    const char* Json;
    const char* Message;
  };
  const Case cases[] = {
      {"[1, 2", "Sorgente JSON del modello non valida: testo JSON malformato alla riga 1, colonna 6"},
      {"{\"pages\": [\n  {\"objects\": [1,]}]}",
       "Sorgente JSON del modello non valida: testo JSON malformato alla riga 2, colonna 18"},
      {R"({"pages": [{"colCount": 1e9999}]})", "Sorgente JSON del modello non valida: numero fuori dai limiti nel testo JSON"},
      {"[]", "Sorgente JSON del modello non valida in modello: atteso un oggetto"},
      {R"({"pages": [{"objects": [1]}]})",
       "Sorgente JSON del modello non valida in modello.pages[0].objects[0]: atteso un oggetto"},
      // Keys nobody reads are refused with their place: a misspelt key must not leave a default.
      {R"({"pages": [{"objects": [{"kind": "memo", "lfet": 3}]}]})",
       "Sorgente JSON del modello non valida in modello.pages[0].objects[0].lfet: chiave sconosciuta"},
      {R"({"pages": [{"objects": [{"kind": "memo", "font": {"size": 9, "bold": true}}]}]})",
       "Sorgente JSON del modello non valida in modello.pages[0].objects[0].font.bold: chiave sconosciuta"},
      {R"({"pages": [{"objects": [{"kind": "band", "subPage": 1}]}]})",
       "Sorgente JSON del modello non valida in modello.pages[0].objects[0].subPage: chiave sconosciuta"},
      {R"({"pages": [{"paperSise": 9}]})",
       "Sorgente JSON del modello non valida in modello.pages[0].paperSise: chiave sconosciuta"},
      {R"({"dataSources": [{"name": "A", "dataset": "M.A"}]})",
       "Sorgente JSON del modello non valida in modello.dataSources[0].dataset: chiave sconosciuta"},
      {R"({"values": [{"name": "A", "campo": "x"}]})",
       "Sorgente JSON del modello non valida in modello.values[0].campo: chiave sconosciuta"},
      {R"({"pages": [{"objects": [{"kind": "memo", "flags": ["strech"]}]}]})",
       "Sorgente JSON del modello non valida in modello.pages[0].objects[0].flags[0]: opzione sconosciuta \"strech\""},
      {R"({"pages": [{"objects": [{"kind": "memo", "format": {"number": "0.0"}, "auxText": "x"}]}]})",
       "Sorgente JSON del modello non valida in modello.pages[0].objects[0].auxText: il formato contiene già il "
       "modello"},
      {R"({"pages": [{"objects": [{"kind": "memo", "format": {"kind": "date", "style": "fixed"}}]}]})",
       "Sorgente JSON del modello non valida in modello.pages[0].objects[0].format.style: valore sconosciuto "
       "\"fixed\""},
      {R"({"pages": [{"objects": [{"kind": "memo", "format": {"kind": "number", "separator": "\u0142"}}]}]})",
       "Sorgente JSON del modello non valida in modello.pages[0].objects[0].format.separator: atteso un carattere"},
      {R"({"pages": [{"paperSize": "A9"}]})",
       "Sorgente JSON del modello non valida in modello.pages[0].paperSize: formato di carta sconosciuto A9"},
      {R"({"titolo": "x"})", "Sorgente JSON del modello non valida in modello.titolo: chiave sconosciuta"},
      {R"({"pages": [{"objects": [{"kind": "grafico"}]}]})",
       "Sorgente JSON del modello non valida in modello.pages[0].objects[0].kind: valore sconosciuto \"grafico\""},
      {R"({"pages": [{"objects": [{"kind": "memo", "left": "dieci"}]}]})",
       "Sorgente JSON del modello non valida in modello.pages[0].objects[0].left: atteso un numero intero"},
      {R"({"pages": [{"margins": [1, 2]}]})",
       "Sorgente JSON del modello non valida in modello.pages[0].margins: attesi quattro numeri interi"},
      {R"({"dataSources": [{"name": "1x"}]})",
       "Sorgente JSON del modello non valida in modello.dataSources[0].name: \"1x\" non è un nome di componente "
       "valido"},
      // A plain data source stores no dataset and no filter.
      {R"({"dataSources": [{"name": "A", "filter": "[x] > 1"}]})",
       "Sorgente JSON del modello non valida in modello.dataSources[0].filter: chiave sconosciuta"},
      {R"({"dataSources": [{"name": "A", "kind": "rete"}]})",
       "Sorgente JSON del modello non valida in modello.dataSources[0].kind: valore sconosciuto \"rete\""},
      {R"({"pages": [{"objects": [{"kind": "picture", "picture": {"kind": 9}}]}]})",
       "Sorgente JSON del modello non valida in modello.pages[0].objects[0].picture.kind: tipo di immagine "
       "sconosciuto"},
      {R"({"pages": [{"objects": [{"kind": "picture", "picture": {"kind": "bitmap", "data": "Qk@"}}]}]})",
       "Sorgente JSON del modello non valida in modello.pages[0].objects[0].picture.data: Dati base64 non validi"},
      {R"({"pages": [{"objects": [{"kind": "picture", "picture": {"kind": "bitmap", "size": 1}}]}]})",
       "Sorgente JSON del modello non valida in modello.pages[0].objects[0].picture.size: chiave sconosciuta"},
      {R"({"pages": [{"objects": [{"kind": "addin", "className": "TbvNiente"}]}]})",
       "Sorgente JSON del modello non valida in modello.pages[0].objects[0]: oggetto avanzato sconosciuto TbvNiente"},
  };
  // Each case runs on a fresh report, so one case cannot leave pages behind for the next.
  for (const auto& c : cases) {
    TbvReport r;
    try {
      templateFromJson(r, c.Json);
      // ADD_FAILURE records the source that loaded without throwing, and the loop goes on to the
      // remaining cases.
      ADD_FAILURE() << c.Json;
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()), c.Message);
    }
  }
}

}  // namespace
}  // namespace bevaro
