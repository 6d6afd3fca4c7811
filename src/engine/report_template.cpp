/*
 * Reads and writes a report template in its binary form. Reading notes where the stream starts and
 * reads an optional version byte, the data-source block (from version 23) and the report options.
 * It then reads a tagged run of pages, placed objects and the values block until the stream ends
 * or an unknown tag appears. Writing keeps the same order, but puts all pages before all objects.
 * engine().TemplateVersion and TemplateOrigin are shared with the readers of pages and objects. A
 * failure in the body clears the report down to one empty page.
 */
#include "engine/report.h"

#include "data/data_set.h"
#include "engine/band_view.h"
#include "engine/context.h"
#include "engine/object_names.h"
#include "engine/object_factory.h"
#include "engine/report_messages.h"
#include "engine/template_records.h"
#include "engine/view.h"
#include "platform/errors.h"
#include "platform/registry.h"
#include "platform/stream.h"
#include "platform/ui_services.h"

namespace bevaro {

namespace {

// What changed from one template version to the next.
constexpr int kFirstVersion = 21;
constexpr int kFirstDataSourceVersion = 23;  // data-source block
constexpr int kOldDataBandCheckVersion = 22;
// The page index of an object record is one byte.
constexpr int kAddressablePages = 256;

enum RecordTag : std::uint8_t { tagPage = 255, tagValues = 254 };

// Only informs the user; the caller goes on loading after the box closes.
void warn(const std::string& text) { uiServices().MessageBox(text, msg::captionWarning, MessageIcon::Warning); }

// Templates store their texts as CP1252 before version 30 and as UTF-8 from it.
StoredText storedTexts(int version) { return version < kUtf8TemplateVersion ? StoredText::Cp1252 : StoredText::Utf8; }

}  // namespace

// Gives "Owner.Name" of the linked component, for example "Form1.Orders", or ".Orders" when it has
// no owner; with no component it gives the stored Reference text.
std::string datasetReference(const TbvDBDataSet& ds) {
  const DataSet* d = ds.DataSetComponent();
  if (!d) return ds.Reference;
  return (d->Owner() ? d->Owner()->Name() : std::string()) + "." + d->Name();
}

void TbvReport::LoadFromStream(Stream& s) {
  // The stream start is noted before reading, so that a template with no version byte can be
  // rewound to it.
  engine().CurReport = this;
  engine().TemplateOrigin = s.Position();
  try {
    readTemplate(s);
  } catch (...) {
    // A refusal in the header or data-source block still leaves a usable report.
    if (Pages.Count() == 0) Pages.Add();
    throw;
  }
  // Only templates up to version 22 get their data bands checked against existing components.
  if (engine().TemplateVersion <= kOldDataBandCheckVersion) checkDataBands();
}

void TbvReport::readTemplate(Stream& s) {
  try {
    std::uint8_t first = s.ReadU8();
    int version = first;
    // A first byte of 21 or more is the version. A lower byte already belongs to the template, so
    // version 21 is assumed and the byte is read again: 29 gives version 29, 5 gives version 21
    // with a rewind.
    if (first < kFirstVersion) {
      version = kFirstVersion;  // no version byte: the template starts here
      s.Seek(engine().TemplateOrigin);
    }
    engine().TemplateVersion = version;
    // Texts read from here on use the encoding of this version.
    StoredTextScope texts(s, storedTexts(version));
    Pages.Clear();
    if (version >= kFirstDataSourceVersion) readDataSources(s, version);
    readTemplateBody(s, version);
  } catch (const StreamError&) {
    // Cut short before the pages: as damaged as a cut anywhere else.
    recoverFromDamage();
  }
}

// Each record of kind 0 is added with no dataset. Otherwise a missing component is warned about
// and skipped, unless KeepUnresolvedDataSources is set, and a component that is not a DataSet
// throws Error. A negative count reads nothing.
void TbvReport::readDataSources(Stream& s, int version) {
  std::int32_t count = s.ReadI32();
  for (std::int32_t i = 0; i < count; ++i) {
    StoredDataSource stored;
    readRecord(dataSourceRecord(), stored, s, version);
    DataSet* dataSet = nullptr;
    if (stored.Kind != 0) {
      Component* found = FindDataSetComponent(stored.Reference);
      if (!found && !KeepUnresolvedDataSources) {
        warn(msg::datasetNotFound(stored.Reference));
        continue;
      }
      dataSet = dynamic_cast<DataSet*>(found);
      if (found && !dataSet) throw Error(msg::invalidTypecast(found->Name()));
    }
    AddLoadedDataset(dataSourceFromRecord(stored, dataSet));
  }
}

void TbvReport::readTemplateBody(Stream& s, int version) {
  try {
    Pages.Clear();
    ObjectNamingScope naming(*this);
    // Templates before interleaving was stored have it off.
    InterleavePages = InterleavedNumbering = 0;
    readRecord(reportOptionsRecord(), *this, s, version);
    // The body has no count: records are read until the stream ends.
    while (s.Position() < s.Size()) {
      std::uint8_t tag = s.ReadU8();
      if (tag == tagPage) {
        Pages.Add().LoadFromStream(s, version);
      } else if (tag == tagValues) {
        Values.ReadBinaryData(s);
        readRecord(variablesRecord(), *this, s, version);
      } else if (tag <= okAddIn) {
        std::string className;
        if (tag == okAddIn) {
          readStringList(s, engine().ScratchList, version);
          if (engine().ScratchList.Count() > 0) className = engine().ScratchList[0];
        }
        // Every object record names its page by a one-byte index, which is why saving limits
        // objects to the first 256 pages.
        int pageIndex = s.ReadU8();
        auto view = CreateObject(tag, className);
        // Thrown as StreamError, so the catch below turns it into damage recovery like any other
        // broken record.
        if (!view) throw StreamError("Tipo di oggetto sconosciuto nel modello (" + std::to_string(tag) + ")");
        TbvView& placed = *Pages.Pages(pageIndex).Objects.emplace_back(std::move(view));
        placed.LoadFromStream(s);
        naming.Placed(placed);
      } else {
        break;  // an end tag: the rest of the stream is not the template's
      }
    }
  } catch (...) {
    // Every exception from the body ends here and is not passed on: the user is told, and
    // LoadFromStream returns with a one-page report.
    recoverFromDamage();
  }
}

void TbvReport::recoverFromDamage() {
  uiServices().MessageBox(msg::templateLoadFailed, msg::captionError, MessageIcon::Error);
  // Datasets read from the data-source block are dropped as well, not only the pages.
  FreeDatasets();
  Pages.Clear();
  Pages.Add();
}

void TbvReport::checkDataBands() {
  for (int p = 0; p < Pages.Count(); ++p)
    for (const auto& v : Pages.Pages(p).Objects) {
      if (v->Kind != okBand || !v->IsDataBand()) continue;
      // A data band's AuxText names its dataset. It is looked for among the owner's components
      // first, then globally; a missing one only warns, a wrong type throws.
      Component* found = Owner() ? Owner()->FindComponent(v->AuxText) : nullptr;
      if (!found) found = FindGlobalComponent(v->AuxText);
      if (!found) {
        warn(msg::datasetNotFound(v->AuxText));
        continue;
      }
      if (!dynamic_cast<TbvDataset*>(found)) throw Error(msg::invalidTypecast(found->Name()));
    }
}

void TbvReport::SaveToStream(Stream& s) const {
  // Pages from index 256 on may exist only while empty; the first one holding objects throws with
  // its 1-based number, such as 257.
  for (int p = kAddressablePages; p < Pages.Count(); ++p)
    if (!Pages.Pages(p).Objects.empty()) throw Error(msg::objectsBeyondPageLimit(p + 1));
  // Version 29, byte for byte as always, unless a text needs more than CP1252:
  // then version 30, the same layout with UTF-8 texts.
  MemoryStream out;
  out.Texts = storedTexts(kCurrentTemplateVersion);
  writeTemplate(out, kCurrentTemplateVersion);
  if (out.TextBeyondCp1252) {
    out.Clear();
    out.Texts = storedTexts(kUtf8TemplateVersion);
    writeTemplate(out, kUtf8TemplateVersion);
  }
  s.WriteBytes(out.Bytes());
  // A text cut short while writing is reported on the target stream.
  if (out.TextCut) s.TextCut = true;
}

void TbvReport::writeTemplate(Stream& s, int version) const {
  engine().TemplateVersion = version;
  engine().TemplateOrigin = s.Position();
  // The version byte is always written, so the reader's missing-byte path applies only to
  // templates with no version byte.
  s.WriteU8(static_cast<std::uint8_t>(version));

  s.WriteI32(Datasets.Count());
  for (const auto& entry : Datasets) writeRecord(dataSourceRecord(), storedDataSource(*entry.Object), s, version);
  writeRecord(reportOptionsRecord(), *this, s, version);
  for (int p = 0; p < Pages.Count(); ++p) {
    s.WriteU8(tagPage);
    Pages.Pages(p).SaveToStream(s);
  }
  // Objects follow all pages, because reading an object puts it on a page that must already exist.
  for (int p = 0; p < Pages.Count(); ++p)
    for (const auto& v : Pages.Pages(p).Objects) {
      s.WriteU8(v->Kind);
      if (v->Kind == okAddIn) writeStringLines(s, {v->ClassName()});
      s.WriteU8(static_cast<std::uint8_t>(p));
      v->SaveToStream(s);
    }
  s.WriteU8(tagValues);
  Values.WriteBinaryData(s);
  writeRecord(variablesRecord(), *this, s, version);
}

}  // namespace bevaro
