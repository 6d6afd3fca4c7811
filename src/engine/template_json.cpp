#include "engine/template_json.h"

#include <algorithm>
#include <cstring>
#include <limits>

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
#include "engine/template_records.h"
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

const char* const kKindNames[] = {"memo", "picture", "band", "subreport"};
const char* const kPictureKindNames[] = {"none", "bitmap", "metafile", "icon", "jpeg"};
const char* const kRangeBeginNames[] = {"rbFirst", "rbCurrent"};
const char* const kRangeEndNames[] = {"reLast", "reCurrent", "reCount"};

using Reader = JsonFields;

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
    o["kind"] = AsWord<kKindNames>::dump(v.Kind);
  }
  dumpRecord(commonRecord(), v, o);
  if (const auto* memo = dynamic_cast<const TbvMemoView*>(&v)) {
    dumpRecord(memoRecord(), *memo, o);
  } else if (const auto* picture = dynamic_cast<const TbvPictureView*>(&v)) {
    const Graphic* g = picture->Picture.GetGraphic();
    o["picture"] = {{"kind", AsWord<kPictureKindNames>::dump(picture->Picture.Kind())},
                    {"data", g ? toBase64(graphicBytes(*g)) : ""}};
  } else if (const auto* sub = dynamic_cast<const TbvSubReportView*>(&v)) {
    dumpRecord(subReportRecord(), *sub, o);
  } else if (const auto* ole = dynamic_cast<const TbvOLEView*>(&v)) {
    o["document"] = ole->OleContainer.HasObject() ? ordered_json(toBase64(ole->OleContainer.Data())) : nullptr;
  }
  return o;
}

ordered_json pageToJson(const TbvPage& p) {
  ordered_json o;
  dumpRecord(pageRecord(), p, o);
  o["objects"] = ordered_json::array();
  for (const auto& v : p.Objects) o["objects"].push_back(objectToJson(*v));
  return o;
}

// ---- reading ----

void readPayload(const Reader& r, TbvView& v) {
  if (auto* memo = dynamic_cast<TbvMemoView*>(&v)) {
    loadRecord(memoRecord(), *memo, r);
  } else if (auto* picture = dynamic_cast<TbvPictureView*>(&v)) {
    Reader p = r.child("picture");
    int kind = pkNone;
    if (const json* k = p.find("kind")) kind = AsWord<kPictureKindNames>::load<int>(*k, p.place().at("kind"));
    if (kind < pkNone || kind > pkJpeg) p.place().at("kind").fail("tipo di immagine sconosciuto");
    std::string data;
    if (const json* d = p.find("data")) data = AsText::load<std::string>(*d, p.place().at("data"));
    p.onlyKnownKeys();
    picture->Picture.SetGraphic(nullptr);
    if (kind != pkNone) {
      auto g = createGraphic(kind);
      MemoryStream bytes(fromBase64(data));
      g->LoadFromStream(bytes);
      picture->Picture.SetGraphic(std::move(g));
    }
  } else if (auto* sub = dynamic_cast<TbvSubReportView*>(&v)) {
    loadRecord(subReportRecord(), *sub, r);
  } else if (auto* ole = dynamic_cast<TbvOLEView*>(&v)) {
    std::string data;
    if (const json* d = r.find("document")) data = AsText::load<std::string>(*d, r.place().at("document"));
    if (data.empty()) ole->OleContainer.DestroyObject();
    else ole->OleContainer.CreateObjectFromData(fromBase64(data));
  }
}

std::unique_ptr<TbvView> objectFromJson(const Reader& r) {
  const json* kind = r.find("kind");
  if (!kind) r.place().fail("manca \"kind\"");
  std::unique_ptr<TbvView> v;
  if (kind->is_string() && kind->get<std::string>() == "addin") {
    std::string className;
    if (const json* c = r.find("className")) className = AsText::load<std::string>(*c, r.place().at("className"));
    for (const auto& entry : AddInRegistry())
      if (entry.ClassName == className) v = entry.Create(engine().CurReport);
    if (!v) r.place().fail("oggetto avanzato sconosciuto " + toUtf8(className));
    v->Kind = okAddIn;
  } else {
    v = CreateObject(AsWord<kKindNames>::load<int>(*kind, r.place().at("kind")), "");
    if (!v) r.place().at("kind").fail("tipo di oggetto sconosciuto");
  }
  loadRecord(commonRecord(), *v, r);
  readPayload(r, *v);
  r.onlyKnownKeys();
  return v;
}

void pageFromJson(const Reader& r, TbvPage& p) {
  loadRecord(pageRecord(), p, r);
  p.ApplyPaper();
}

template <class Codec, class T>
void loadKey(const Reader& r, const char* key, T& field) {
  if (const json* v = r.find(key)) field = Codec::template load<T>(*v, r.place().at(key));
}

std::unique_ptr<TbvDataset> dataSourceFromJson(const Reader& r) {
  std::string kind = "plain";
  loadKey<AsText>(r, "kind", kind);
  std::unique_ptr<TbvDataset> ds;
  if (kind == "database") {
    auto db = std::make_unique<TbvDBDataSet>();
    loadKey<AsText>(r, "dataSet", db->Reference);
    if (auto* found = dynamic_cast<DataSet*>(FindDataSetComponent(db->Reference))) db->SetDataSet(found);
    loadKey<AsBoolean>(r, "filtered", db->Filtered);
    loadKey<AsText>(r, "filter", db->Filter);
    ds = std::move(db);
  } else if (kind == "plain") {
    ds = std::make_unique<TbvDataset>();
  } else {
    r.place().at("kind").fail("atteso \"plain\" o \"database\"");
  }
  std::string name;
  loadKey<AsText>(r, "name", name);
  try {
    ds->SetName(name);
  } catch (const Error& e) {
    r.place().at("name").fail(e.what());
  }
  int rangeBegin = ds->RangeBegin, rangeEnd = ds->RangeEnd;
  loadKey<AsWord<kRangeBeginNames>>(r, "rangeBegin", rangeBegin);
  loadKey<AsWord<kRangeEndNames>>(r, "rangeEnd", rangeEnd);
  ds->RangeBegin = static_cast<TRangeBegin>(rangeBegin);
  ds->RangeEnd = static_cast<TRangeEnd>(rangeEnd);
  loadKey<AsNumber>(r, "rangeEndCount", ds->RangeEndCount);
  r.onlyKnownKeys();
  return ds;
}

ordered_json lines(const StringList& list) {
  ordered_json out = ordered_json::array();
  for (const auto& l : list) out.push_back(toUtf8(l.Text));
  return out;
}

}  // namespace

std::string templateToJson(const TbvReport& report, std::string_view schema) {
  ordered_json o;
  if (!schema.empty()) o["$schema"] = schema;
  o["version"] = kCurrentTemplateVersion;
  o["doublePass"] = AsBoolean16::dump(report.DoublePass);
  o["interleavePages"] = AsBoolean16::dump(report.InterleavePages);
  o["interleavedNumbering"] = AsBoolean16::dump(report.InterleavedNumbering);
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
    d["rangeBegin"] = AsWord<kRangeBeginNames>::dump(static_cast<int>(ds.RangeBegin));
    d["rangeEnd"] = AsWord<kRangeEndNames>::dump(static_cast<int>(ds.RangeEnd));
    d["rangeEndCount"] = ds.RangeEndCount;
    o["dataSources"].push_back(d);
  }
  o["pages"] = ordered_json::array();
  for (int p = 0; p < report.Pages.Count(); ++p) o["pages"].push_back(pageToJson(report.Pages.Pages(p)));
  o["values"] = ordered_json::array();
  for (int i = 0; i < report.Values.Count(); ++i) {
    std::string name = report.Values.Items[i];
    const NamedValue entry{&name, &report.Values.Value(i)};
    ordered_json v;
    dumpRecord(valueRecord(), entry, v);
    o["values"].push_back(v);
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
  const Reader r(root, {"modello"});
  report.Clear();
  engine().CurReport = &report;
  ObjectNamingScope naming(report);
  std::string schema;  // for editors only
  loadKey<AsText>(r, "$schema", schema);
  int version = kCurrentTemplateVersion;  // written by templateToJson; every source reads as the current layout
  loadKey<AsNumber>(r, "version", version);
  loadKey<AsBoolean16>(r, "doublePass", report.DoublePass);
  loadKey<AsBoolean16>(r, "interleavePages", report.InterleavePages);
  loadKey<AsBoolean16>(r, "interleavedNumbering", report.InterleavedNumbering);
  const json& sources = r.list("dataSources");
  for (std::size_t i = 0; i < sources.size(); ++i)
    report.AddLoadedDataset(dataSourceFromJson(Reader(sources[i], r.place().at("dataSources").at(i))));
  // A source without a page list keeps the new report's page; an empty list means no pages.
  const json& pages = r.list("pages");
  if (r.find("pages")) report.Pages.Clear();
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const Reader page(pages[i], r.place().at("pages").at(i));
    pageFromJson(page, report.Pages.Add());
    const json& objects = page.list("objects");
    for (std::size_t k = 0; k < objects.size(); ++k) {
      auto v = objectFromJson(Reader(objects[k], page.place().at("objects").at(k)));
      naming.Placed(*report.Pages.Pages(static_cast<int>(i)).Objects.emplace_back(std::move(v)));
    }
    page.onlyKnownKeys();
  }
  const json& values = r.list("values");
  for (std::size_t i = 0; i < values.size(); ++i) {
    const Reader v(values[i], r.place().at("values").at(i));
    int index = report.Values.AddValue();
    NamedValue entry{&report.Values.Items[index], &report.Values.Value(index)};
    loadRecord(valueRecord(), entry, v);
    v.onlyKnownKeys();
  }
  if (r.find("variables")) {
    const json& list = r.list("variables");
    report.Variables.Clear();
    for (std::size_t i = 0; i < list.size(); ++i)
      report.Variables.Add(AsText::load<std::string>(list[i], r.place().at("variables").at(i)));
  }
  r.onlyKnownKeys();
}

}  // namespace bevaro
