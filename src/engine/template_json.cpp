/*
 * Turns a whole report template into JSON text and rebuilds a report from such text, using
 * nlohmann::json. Writing emits the options, data sources, pages with their objects, values and
 * variables, each filled from a field table by dumpRecord. Reading follows the same order through
 * loadRecord, and builds each object from its kind word through the add-in registry or
 * CreateObject. Every Reader carries its place in the source, so a failure names the path where it
 * arose. Reading clears the report and makes it the engine's current report before any object is
 * created.
 */
#include "engine/template_json.h"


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
#include "platform/errors.h"
#include "platform/json_text.h"
#include "platform/stream.h"
#include "platform/text.h"

namespace bevaro {

namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// ---- names of codes ----

const char* const kKindNames[] = {"memo", "picture", "band", "subreport"};

using Reader = JsonFields;

// ---- writing ----

ordered_json objectToJson(const TbvView& v) {
  ordered_json o;
  // An add-in is written with its class name, because its kind alone does not say which class to
  // create.
  if (v.Kind == okAddIn) {
    o["kind"] = "addin";
    o["className"] = v.ClassName();
  } else {
    o["kind"] = AsWord<kKindNames>::dump(v.Kind);
  }
  // The common record comes first, then the payload chosen by dynamic type; a view of none of
  // these types gets only the common fields.
  dumpRecord(commonRecord(), v, o);
  if (const auto* memo = dynamic_cast<const TbvMemoView*>(&v)) dumpRecord(memoRecord(), *memo, o);
  else if (const auto* picture = dynamic_cast<const TbvPictureView*>(&v)) dumpRecord(pictureRecord(), *picture, o);
  else if (const auto* sub = dynamic_cast<const TbvSubReportView*>(&v)) dumpRecord(subReportRecord(), *sub, o);
  else if (const auto* ole = dynamic_cast<const TbvOLEView*>(&v)) dumpRecord(oleRecord(), *ole, o);
  return o;
}

ordered_json pageToJson(const TbvPage& p) {
  ordered_json o;
  dumpRecord(pageRecord(), p, o);
  // The objects key is always written, as an empty array for a page without objects.
  o["objects"] = ordered_json::array();
  for (const auto& v : p.Objects) o["objects"].push_back(objectToJson(*v));
  return o;
}

// ---- reading ----

void readPayload(const Reader& r, TbvView& v) {
  if (auto* memo = dynamic_cast<TbvMemoView*>(&v)) loadRecord(memoRecord(), *memo, r);
  else if (auto* picture = dynamic_cast<TbvPictureView*>(&v)) loadRecord(pictureRecord(), *picture, r);
  else if (auto* sub = dynamic_cast<TbvSubReportView*>(&v)) loadRecord(subReportRecord(), *sub, r);
  else if (auto* ole = dynamic_cast<TbvOLEView*>(&v)) loadRecord(oleRecord(), *ole, r);
}

std::unique_ptr<TbvView> objectFromJson(const Reader& r) {
  const json* kind = r.find("kind");
  if (!kind) r.place().fail("manca \"kind\"");
  std::unique_ptr<TbvView> v;
  if (kind->is_string() && kind->get<std::string>() == "addin") {
    std::string className;
    if (const json* c = r.find("className")) className = AsText::load<std::string>(*c, r.place().at("className"));
    // Every matching registry entry creates the object, so with duplicate class names the last
    // match is the one kept.
    for (const auto& entry : AddInRegistry())
      if (entry.ClassName == className) v = entry.Create(engine().CurReport);
    // A missing className leaves it empty, so it matches only an entry with an empty class name;
    // otherwise this fails.
    if (!v) r.place().fail("oggetto avanzato sconosciuto " + toUtf8(className));
    v->Kind = okAddIn;
  } else {
    // The object is created with an empty name; the name, if given, comes from the common record,
    // and the naming scope places it afterwards.
    v = CreateObject(AsWord<kKindNames>::load<int>(*kind, r.place().at("kind")), "");
    if (!v) r.place().at("kind").fail("tipo di oggetto sconosciuto");
  }
  loadRecord(commonRecord(), *v, r);
  readPayload(r, *v);
  // Runs after both the common record and the payload have been loaded, so the object's keys are
  // judged as a whole.
  r.onlyKnownKeys();
  return v;
}

void pageFromJson(const Reader& r, TbvPage& p) {
  loadRecord(pageRecord(), p, r);
  // The paper is applied only after the whole page record is loaded, so it sees the loaded size,
  // orientation and margins.
  p.ApplyPaper();
}

template <class Codec, class T>
void loadKey(const Reader& r, const char* key, T& field) {
  // An absent key leaves the field as it was, which keeps the default the caller gave it.
  if (const json* v = r.find(key)) field = Codec::template load<T>(*v, r.place().at(key));
}

std::unique_ptr<TbvDataset> dataSourceFromJson(const Reader& r) {
  StoredDataSource stored;
  loadRecord(dataSourceRecord(), stored, r);
  r.onlyKnownKeys();
  // A source is built without the data it describes: a dataset not open now stays unbound.
  DataSet* dataSet = stored.Kind != 0 ? dynamic_cast<DataSet*>(FindDataSetComponent(stored.Reference)) : nullptr;
  try {
    return dataSourceFromRecord(stored, dataSet);
  } catch (const Error& e) {
    // Errors from building the source are reported at its "name" key.
    r.place().at("name").fail(e.what());
  }
}

}  // namespace

std::string templateToJson(const TbvReport& report, std::string_view schema) {
  ordered_json o;
  // ordered_json keeps insertion order, so "$schema" and "version" open the text.
  if (!schema.empty()) o["$schema"] = schema;
  o["version"] = kCurrentTemplateVersion;
  dumpRecord(reportOptionsRecord(), report, o);
  o["dataSources"] = ordered_json::array();
  for (const auto& entry : report.Datasets) {
    ordered_json d;
    dumpRecord(dataSourceRecord(), storedDataSource(*entry.Object), d);
    o["dataSources"].push_back(d);
  }
  o["pages"] = ordered_json::array();
  for (int p = 0; p < report.Pages.Count(); ++p) o["pages"].push_back(pageToJson(report.Pages.Pages(p)));
  o["values"] = ordered_json::array();
  for (int i = 0; i < report.Values.Count(); ++i) {
    // A copy of the name, because NamedValue takes a pointer to a mutable name while the report
    // here is const.
    std::string name = report.Values.Items[i];
    const NamedValue entry{&name, &report.Values.Value(i)};
    ordered_json v;
    dumpRecord(valueRecord(), entry, v);
    o["values"].push_back(v);
  }
  dumpRecord(variablesRecord(), report, o);
  // Indented by two spaces, and ends with a newline.
  return o.dump(2) + "\n";
}

void templateFromJson(TbvReport& report, std::string_view text) {
  json root;
  try {
    // Syntax errors are rethrown wrapped in the template-source message.
    root = parseJsonText(text);
  } catch (const Error& e) {
    throw Error(msg::badTemplateSource(e.what()));
  }
  const Reader r(root, {"modello"});
  // The report is cleared before anything is read, so a failure part way through leaves it holding
  // only what had been loaded so far.
  report.Clear();
  // Set before any object exists, since add-ins are created with engine().CurReport.
  engine().CurReport = &report;
  ObjectNamingScope naming(report);
  std::string schema;  // for editors only
  loadKey<AsText>(r, "$schema", schema);
  int version = kCurrentTemplateVersion;  // written by templateToJson; every source reads as the current layout
  // The version is read so that its type is checked; nothing read below depends on its value.
  loadKey<AsNumber>(r, "version", version);
  loadRecord(reportOptionsRecord(), report, r);
  const json& sources = r.list("dataSources");
  for (std::size_t i = 0; i < sources.size(); ++i)
    report.AddLoadedDataset(dataSourceFromJson(Reader(sources[i], r.place().at("dataSources").at(i))));
  // A source without a page list keeps the new report's page; an empty list means no pages.
  const json& pages = r.list("pages");
  if (r.find("pages")) report.Pages.Clear();
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const Reader page(pages[i], r.place().at("pages").at(i));
    // The page record is loaded into the newly added page before its objects are read.
    pageFromJson(page, report.Pages.Add());
    const json& objects = page.list("objects");
    for (std::size_t k = 0; k < objects.size(); ++k) {
      auto v = objectFromJson(Reader(objects[k], page.place().at("objects").at(k)));
      // Index i is the page just added, because the list was cleared when "pages" was present and
      // one page is added per entry.
      naming.Placed(*report.Pages.Pages(static_cast<int>(i)).Objects.emplace_back(std::move(v)));
    }
    page.onlyKnownKeys();
  }
  const json& values = r.list("values");
  for (std::size_t i = 0; i < values.size(); ++i) {
    const Reader v(values[i], r.place().at("values").at(i));
    // The entry points into the report's own storage, so loadRecord writes the name and value in
    // place.
    int index = report.Values.AddValue();
    NamedValue entry{&report.Values.Items[index], &report.Values.Value(index)};
    loadRecord(valueRecord(), entry, v);
    v.onlyKnownKeys();
  }
  loadRecord(variablesRecord(), report, r);
  // Checked last, after every top-level key has been read.
  r.onlyKnownKeys();
}

}  // namespace bevaro
