#include "engine/template_json.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "data/data_set.h"

#include "engine/band_view.h"
#include "engine/context.h"
#include "engine/memo_view.h"
#include "engine/object_names.h"
#include "engine/object_factory.h"
#include "engine/ole_view.h"
#include "engine/picture_view.h"
#include "engine/report.h"
#include "engine/report_messages.h"
#include "engine/subreport_view.h"
#include "graphics/graphic.h"
#include "platform/errors.h"
#include "platform/json_text.h"
#include "platform/stream.h"
#include "platform/text.h"

namespace bevaro {

namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// ---- base64 ----

const char* kBase64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string toBase64(std::string_view bytes) {
  std::string out;
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                 static_cast<unsigned char>(bytes[i + 2]);
    for (int k = 18; k >= 0; k -= 6) out += kBase64[(v >> k) & 63];
  }
  std::size_t rest = bytes.size() - i;
  if (rest) {
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    if (rest == 2) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += kBase64[(v >> 18) & 63];
    out += kBase64[(v >> 12) & 63];
    out += rest == 2 ? kBase64[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::string fromBase64(std::string_view text) {
  std::string out;
  unsigned v = 0;
  int bits = 0;
  for (char c : text) {
    if (c == '=' || c == '\n' || c == '\r' || c == ' ') continue;
    const char* at = std::strchr(kBase64, c);
    if (!at || c == '\0') throw Error("Dati base64 non validi");
    v = (v << 6) | static_cast<unsigned>(at - kBase64);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((v >> bits) & 0xFF);
    }
  }
  return out;
}

// ---- names of codes ----

const char* kKindNames[] = {"memo", "picture", "band", "subreport"};
const char* kBandTypeNames[] = {"btReportTitle",     "btReportFooter",    "btPageHeader",      "btPageFooter",
                                "btMasterHeader",    "btMasterData",      "btMasterFooter",    "btDetailHeader",
                                "btDetailData",      "btDetailFooter",    "btSubDetailHeader", "btSubDetailData",
                                "btSubDetailFooter", "btOverlay",         "btColumnHeader",    "btColumnFooter",
                                "btGroupHeader",     "btGroupFooter",     "btTableHeader",     "btTableData",
                                "btTableFooter",     "btNone"};
const char* kPictureKindNames[] = {"none", "bitmap", "metafile", "icon", "jpeg"};
const char* kRangeBeginNames[] = {"rbFirst", "rbCurrent"};
const char* kRangeEndNames[] = {"reLast", "reCurrent", "reCount"};
const std::pair<unsigned, const char*> kStyleNames[] = {
    {fsBold, "bold"}, {fsItalic, "italic"}, {fsUnderline, "underline"}, {fsStrikeOut, "strikeout"}};

template <std::size_t N>
ordered_json codeName(const char* const (&names)[N], int code) {
  if (code >= 0 && code < static_cast<int>(N)) return names[code];
  return code;
}

// The place in the source, for messages.
struct Where {
  std::string Path;
  [[noreturn]] void fail(const std::string& what) const {
    throw Error(msg::badTemplateValue(Path, what));
  }
  Where at(const std::string& key) const { return {Path + "." + key}; }
  Where at(std::size_t i) const { return {Path + "[" + std::to_string(i) + "]"}; }
};

template <std::size_t N>
int codeOf(const char* const (&names)[N], const json& v, const Where& w) {
  if (v.is_number_integer()) return v.get<int>();
  if (v.is_string())
    for (std::size_t i = 0; i < N; ++i)
      if (v.get<std::string>() == names[i]) return static_cast<int>(i);
  w.fail("valore sconosciuto " + fromUtf8(v.dump()));
}

// Reads a field when present; the target keeps its value otherwise. It
// remembers the keys it was asked for: a key nobody asks for is refused at the
// end (onlyKnownKeys), so a misspelt key never silently leaves a default.
struct Reader {
  const json& Object;
  Where W;
  mutable std::unordered_set<std::string> Asked;

  const json* find(const char* key) const {
    Asked.insert(key);
    auto it = Object.find(key);
    return it == Object.end() || it->is_null() ? nullptr : &*it;
  }
  template <class T>
  void integer(const char* key, T& field) const {
    if (const json* v = find(key)) {
      if (!v->is_number_integer()) W.at(key).fail("atteso un numero intero");
      long long n = v->get<long long>();
      if (n < static_cast<long long>(std::numeric_limits<T>::min()) ||
          n > static_cast<long long>(std::numeric_limits<T>::max()))
        W.at(key).fail("numero fuori dai limiti");
      field = static_cast<T>(n);
    }
  }
  void boolean(const char* key, bool& field) const {
    if (const json* v = find(key)) {
      if (!v->is_boolean()) W.at(key).fail("atteso true o false");
      field = v->get<bool>();
    }
  }
  // A 16-bit Boolean: true/false, or the stored number itself.
  void boolean16(const char* key, std::int16_t& field) const {
    if (const json* v = find(key); v && v->is_boolean()) field = v->get<bool>() ? -1 : 0;
    else integer(key, field);
  }
  void text(const char* key, std::string& field) const {
    if (const json* v = find(key)) {
      if (!v->is_string()) W.at(key).fail("atteso un testo");
      field = fromUtf8(v->get<std::string>());
    }
  }
  void lines(const char* key, StringList& field) const {
    if (const json* v = find(key)) {
      if (!v->is_array()) W.at(key).fail("attesa una lista di righe");
      field.Clear();
      for (std::size_t i = 0; i < v->size(); ++i) {
        if (!(*v)[i].is_string()) W.at(key).at(i).fail("atteso un testo");
        field.Add(fromUtf8((*v)[i].get<std::string>()));
      }
    }
  }
  void style(const char* key, unsigned& field) const {
    if (const json* v = find(key)) {
      if (!v->is_array()) W.at(key).fail("attesa una lista di stili");
      field = 0;
      for (const auto& item : *v) {
        bool known = false;
        for (const auto& [bit, name] : kStyleNames)
          if (item.is_string() && item.get<std::string>() == name) {
            field |= bit;
            known = true;
          }
        if (!known) W.at(key).fail("stile sconosciuto " + fromUtf8(item.dump()));
      }
    }
  }
  Reader child(const char* key) const {
    const json* v = find(key);
    if (v && !v->is_object()) W.at(key).fail("atteso un oggetto");
    static const json empty = json::object();
    return {v ? *v : empty, W.at(key), {}};
  }
  void onlyKnownKeys() const {
    for (const auto& [key, value] : Object.items())
      if (!Asked.count(key)) W.at(fromUtf8(key)).fail("chiave sconosciuta");
  }
};

// An object of the source: anything else is refused with its place.
Reader objectReader(const json& v, const Where& w) {
  if (!v.is_object()) w.fail("atteso un oggetto");
  return {v, w, {}};
}

ordered_json lines(const StringList& list) {
  ordered_json out = ordered_json::array();
  for (const auto& l : list) out.push_back(toUtf8(l.Text));
  return out;
}

ordered_json styleNames(unsigned style) {
  ordered_json out = ordered_json::array();
  for (const auto& [bit, name] : kStyleNames)
    if (style & bit) out.push_back(name);
  return out;
}

ordered_json boolean16(std::int16_t v) {
  if (v == -1) return true;
  if (v == 0) return false;
  return v;
}

std::string graphicBytes(const Graphic& g) {
  MemoryStream s;
  g.SaveToStream(s);
  return s.TakeBytes();
}

// ---- writing ----

ordered_json objectToJson(const TbvView& v) {
  ordered_json o;
  if (v.Kind == okAddIn) {
    o["kind"] = "addin";
    o["className"] = v.ClassName();
  } else {
    o["kind"] = codeName(kKindNames, v.Kind);
  }
  o["name"] = toUtf8(v.Name);
  if (v.Kind == okBand) o["bandType"] = codeName(kBandTypeNames, v.FrameFlags & 0xFF);
  o["left"] = v.Left;
  o["top"] = v.Top;
  o["width"] = v.Width;
  o["height"] = v.Height;
  o["flags"] = v.Flags;
  o["frameFlags"] = v.FrameFlags;
  o["frameWidth"] = v.FrameWidth;
  o["frameColor"] = v.FrameColor;
  o["reservedWord"] = v.ReservedWord;
  o["fillColor"] = v.FillColor;
  o["format"] = v.Format;
  o["auxText"] = toUtf8(v.AuxText);
  o["memo"] = lines(v.Memo);
  o["visible"] = v.Visible;
  if (const auto* memo = dynamic_cast<const TbvMemoView*>(&v)) {
    o["font"] = {{"name", toUtf8(memo->Font.Name)},
                 {"size", memo->Font.Size()},
                 {"style", styleNames(memo->Font.Style)},
                 {"color", memo->Font.Color}};
    o["alignment"] = memo->Alignment;
    o["highlight"] = {{"fontStyle", styleNames(memo->Highlight.FontStyle)},
                      {"fontColor", memo->Highlight.FontColor},
                      {"fillColor", memo->Highlight.FillColor}};
    o["highlightExpr"] = toUtf8(memo->HighlightExpr);
    o["useHighlight"] = boolean16(memo->UseHighlight);
  } else if (const auto* picture = dynamic_cast<const TbvPictureView*>(&v)) {
    const Graphic* g = picture->Picture.GetGraphic();
    o["picture"] = {{"kind", codeName(kPictureKindNames, picture->Picture.Kind())},
                    {"data", g ? toBase64(graphicBytes(*g)) : ""}};
  } else if (const auto* sub = dynamic_cast<const TbvSubReportView*>(&v)) {
    o["subPage"] = sub->SubPage;
  } else if (const auto* ole = dynamic_cast<const TbvOLEView*>(&v)) {
    o["document"] = ole->OleContainer.HasObject() ? ordered_json(toBase64(ole->OleContainer.Data())) : nullptr;
  }
  return o;
}

ordered_json pageToJson(const TbvPage& p) {
  ordered_json o;
  o["paperSize"] = p.PaperSize;
  o["paperWidth"] = p.PaperWidth;
  o["paperHeight"] = p.PaperHeight;
  o["orientation"] = p.Orientation;
  o["margins"] = {p.Margins.Left, p.Margins.Top, p.Margins.Right, p.Margins.Bottom};
  o["printHeaderOnFirstPage"] = boolean16(p.PrintHeaderOnFirstPage);
  o["printFooterOnLastPage"] = boolean16(p.PrintFooterOnLastPage);
  o["repeatTableHeader"] = boolean16(p.RepeatTableHeader);
  o["printToPrevPage"] = boolean16(p.PrintToPrevPage);
  o["colCount"] = p.ColCount;
  o["colGap"] = p.ColGap;
  o["scaleX"] = p.ScaleX;
  o["scaleY"] = p.ScaleY;
  o["objects"] = ordered_json::array();
  for (const auto& v : p.Objects) o["objects"].push_back(objectToJson(*v));
  return o;
}

// ---- reading ----

void readCommon(const Reader& r, TbvView& v) {
  r.text("name", v.Name);
  r.integer("left", v.Left);
  r.integer("top", v.Top);
  r.integer("width", v.Width);
  r.integer("height", v.Height);
  r.integer("flags", v.Flags);
  r.integer("frameFlags", v.FrameFlags);
  if (const json* t = r.find("bandType"))
    v.FrameFlags = static_cast<std::uint16_t>((v.FrameFlags & 0xFF00) |
                                              (codeOf(kBandTypeNames, *t, r.W.at("bandType")) & 0xFF));
  r.integer("frameWidth", v.FrameWidth);
  r.integer("frameColor", v.FrameColor);
  r.integer("reservedWord", v.ReservedWord);
  r.integer("fillColor", v.FillColor);
  r.integer("format", v.Format);
  r.text("auxText", v.AuxText);
  r.lines("memo", v.Memo);
  r.boolean("visible", v.Visible);
}

void readPayload(const Reader& r, TbvView& v) {
  if (auto* memo = dynamic_cast<TbvMemoView*>(&v)) {
    Reader font = r.child("font");
    font.text("name", memo->Font.Name);
    int size = memo->Font.Size();
    font.integer("size", size);
    memo->Font.SetSize(size);
    font.style("style", memo->Font.Style);
    font.integer("color", memo->Font.Color);
    font.onlyKnownKeys();
    r.integer("alignment", memo->Alignment);
    Reader hl = r.child("highlight");
    hl.style("fontStyle", memo->Highlight.FontStyle);
    hl.integer("fontColor", memo->Highlight.FontColor);
    hl.integer("fillColor", memo->Highlight.FillColor);
    hl.onlyKnownKeys();
    r.text("highlightExpr", memo->HighlightExpr);
    r.boolean16("useHighlight", memo->UseHighlight);
  } else if (auto* picture = dynamic_cast<TbvPictureView*>(&v)) {
    Reader p = r.child("picture");
    int kind = pkNone;
    if (const json* k = p.find("kind")) kind = codeOf(kPictureKindNames, *k, p.W.at("kind"));
    if (kind < pkNone || kind > pkJpeg) p.W.at("kind").fail("tipo di immagine sconosciuto");
    std::string data;
    p.text("data", data);
    p.onlyKnownKeys();
    picture->Picture.SetGraphic(nullptr);
    if (kind != pkNone) {
      auto g = createGraphic(kind);
      MemoryStream bytes(fromBase64(data));
      g->LoadFromStream(bytes);
      picture->Picture.SetGraphic(std::move(g));
    }
  } else if (auto* sub = dynamic_cast<TbvSubReportView*>(&v)) {
    r.integer("subPage", sub->SubPage);
  } else if (auto* ole = dynamic_cast<TbvOLEView*>(&v)) {
    std::string data;
    r.text("document", data);
    if (data.empty()) ole->OleContainer.DestroyObject();
    else ole->OleContainer.CreateObjectFromData(fromBase64(data));
  }
}

std::unique_ptr<TbvView> objectFromJson(const Reader& r) {
  const json* kind = r.find("kind");
  if (!kind) r.W.fail("manca \"kind\"");
  std::unique_ptr<TbvView> v;
  if (kind->is_string() && kind->get<std::string>() == "addin") {
    std::string className;
    r.text("className", className);
    for (const auto& entry : AddInRegistry())
      if (entry.ClassName == className) v = entry.Create(engine().CurReport);
    if (!v) r.W.fail("oggetto avanzato sconosciuto " + toUtf8(className));
    v->Kind = okAddIn;
  } else {
    v = CreateObject(codeOf(kKindNames, *kind, r.W.at("kind")), "");
    if (!v) r.W.at("kind").fail("tipo di oggetto sconosciuto");
  }
  readCommon(r, *v);
  readPayload(r, *v);
  r.onlyKnownKeys();
  return v;
}

void pageFromJson(const Reader& r, TbvPage& p) {
  r.integer("paperSize", p.PaperSize);
  r.integer("paperWidth", p.PaperWidth);
  r.integer("paperHeight", p.PaperHeight);
  r.integer("orientation", p.Orientation);
  if (const json* m = r.find("margins")) {
    if (!m->is_array() || m->size() != 4 || !std::all_of(m->begin(), m->end(), [](const json& n) {
          return n.is_number_integer();
        }))
      r.W.at("margins").fail("attesi quattro numeri interi");
    p.Margins = {(*m)[0].get<int>(), (*m)[1].get<int>(), (*m)[2].get<int>(), (*m)[3].get<int>()};
  }
  r.boolean16("printHeaderOnFirstPage", p.PrintHeaderOnFirstPage);
  r.boolean16("printFooterOnLastPage", p.PrintFooterOnLastPage);
  r.boolean16("repeatTableHeader", p.RepeatTableHeader);
  r.boolean16("printToPrevPage", p.PrintToPrevPage);
  r.integer("colCount", p.ColCount);
  r.integer("colGap", p.ColGap);
  r.integer("scaleX", p.ScaleX);
  r.integer("scaleY", p.ScaleY);
  p.ApplyPaper();
}

std::unique_ptr<TbvDataset> dataSourceFromJson(const Reader& r) {
  std::string kind = "plain";
  r.text("kind", kind);
  std::unique_ptr<TbvDataset> ds;
  if (kind == "database") {
    auto db = std::make_unique<TbvDBDataSet>();
    r.text("dataSet", db->Reference);
    if (auto* found = dynamic_cast<DataSet*>(FindDataSetComponent(db->Reference))) db->SetDataSet(found);
    r.boolean("filtered", db->Filtered);
    r.text("filter", db->Filter);
    ds = std::move(db);
  } else if (kind == "plain") {
    ds = std::make_unique<TbvDataset>();
  } else {
    r.W.at("kind").fail("atteso \"plain\" o \"database\"");
  }
  std::string name;
  r.text("name", name);
  try {
    ds->SetName(name);
  } catch (const Error& e) {
    r.W.at("name").fail(e.what());
  }
  if (const json* v = r.find("rangeBegin"))
    ds->RangeBegin = static_cast<TRangeBegin>(codeOf(kRangeBeginNames, *v, r.W.at("rangeBegin")));
  if (const json* v = r.find("rangeEnd"))
    ds->RangeEnd = static_cast<TRangeEnd>(codeOf(kRangeEndNames, *v, r.W.at("rangeEnd")));
  r.integer("rangeEndCount", ds->RangeEndCount);
  r.onlyKnownKeys();
  return ds;
}

const json& arrayAt(const Reader& r, const char* key) {
  static const json empty = json::array();
  const json* v = r.find(key);
  if (!v) return empty;
  if (!v->is_array()) r.W.at(key).fail("attesa una lista");
  return *v;
}

}  // namespace

std::string templateToJson(const TbvReport& report) {
  ordered_json o;
  o["version"] = kCurrentTemplateVersion;
  o["doublePass"] = boolean16(report.DoublePass);
  o["interleavePages"] = boolean16(report.InterleavePages);
  o["interleavedNumbering"] = boolean16(report.InterleavedNumbering);
  o["dataSources"] = ordered_json::array();
  for (const auto& entry : report.Datasets) {
    const TbvDataset& ds = *entry.Object;
    ordered_json d;
    d["name"] = toUtf8(ds.Name());
    if (const auto* db = dynamic_cast<const TbvDBDataSet*>(&ds)) {
      d["kind"] = "database";
      d["dataSet"] = toUtf8(datasetReference(*db));
      d["filtered"] = db->Filtered;
      d["filter"] = toUtf8(db->Filter);
    } else {
      d["kind"] = "plain";
    }
    d["rangeBegin"] = codeName(kRangeBeginNames, ds.RangeBegin);
    d["rangeEnd"] = codeName(kRangeEndNames, ds.RangeEnd);
    d["rangeEndCount"] = ds.RangeEndCount;
    o["dataSources"].push_back(d);
  }
  o["pages"] = ordered_json::array();
  for (int p = 0; p < report.Pages.Count(); ++p) o["pages"].push_back(pageToJson(report.Pages.Pages(p)));
  o["values"] = ordered_json::array();
  for (int i = 0; i < report.Values.Count(); ++i) {
    const TbvValue& v = report.Values.Value(i);
    o["values"].push_back({{"name", toUtf8(report.Values.Items[i])},
                           {"kind", v.ValueKind},
                           {"specialIndex", v.SpecialIndex},
                           {"dataSet", toUtf8(v.DataSetName)},
                           {"field", toUtf8(v.FieldName)}});
  }
  o["variables"] = lines(report.Variables);
  return o.dump(2) + "\n";
}

void templateFromJson(TbvReport& report, std::string_view text) {
  json root;
  try {
    root = parseJsonText(text);
  } catch (const Error& e) {
    throw Error(msg::badTemplateSource(e.what()));
  }
  const Reader r = objectReader(root, {"modello"});
  report.Clear();
  engine().CurReport = &report;
  ObjectNamingScope naming(report);
  int version = kCurrentTemplateVersion;  // written by templateToJson; every source reads as the current layout
  r.integer("version", version);
  r.boolean16("doublePass", report.DoublePass);
  r.boolean16("interleavePages", report.InterleavePages);
  r.boolean16("interleavedNumbering", report.InterleavedNumbering);
  const json& sources = arrayAt(r, "dataSources");
  for (std::size_t i = 0; i < sources.size(); ++i)
    report.AddLoadedDataset(dataSourceFromJson(objectReader(sources[i], r.W.at("dataSources").at(i))));
  // A source without a page list keeps the new report's page; an empty list means no pages.
  const json& pages = arrayAt(r, "pages");
  if (r.find("pages")) report.Pages.Clear();
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const Reader page = objectReader(pages[i], r.W.at("pages").at(i));
    pageFromJson(page, report.Pages.Add());
    const json& objects = arrayAt(page, "objects");
    for (std::size_t k = 0; k < objects.size(); ++k) {
      auto v = objectFromJson(objectReader(objects[k], page.W.at("objects").at(k)));
      naming.Placed(*report.Pages.Pages(static_cast<int>(i)).Objects.emplace_back(std::move(v)));
    }
    page.onlyKnownKeys();
  }
  const json& values = arrayAt(r, "values");
  for (std::size_t i = 0; i < values.size(); ++i) {
    const Reader v = objectReader(values[i], r.W.at("values").at(i));
    int index = report.Values.AddValue();
    TbvValue& value = report.Values.Value(index);
    v.text("name", report.Values.Items[index]);
    v.integer("kind", value.ValueKind);
    v.integer("specialIndex", value.SpecialIndex);
    v.text("dataSet", value.DataSetName);
    v.text("field", value.FieldName);
    v.onlyKnownKeys();
  }
  r.lines("variables", report.Variables);
  r.onlyKnownKeys();
}

}  // namespace bevaro
