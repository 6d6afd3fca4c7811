/*
 * Turns the field and dataset names written in report expressions into the dataset and field they
 * mean while a report is prepared. A bare name, or one that starts with a quote, is looked up in
 * the dataset of the data band that feeds the band of the object being drawn. A dotted name is
 * read as Owner.Field, Container.DataSet.Field or Container.DataSet. A component that is found but
 * is not a dataset throws an invalid typecast error, and FindDataSet reports a preparation error
 * when it finds nothing.
 */
#include "engine/field_reference.h"

#include "data/data_set.h"
#include "engine/context.h"
#include "engine/data_sources.h"
#include "engine/prepare/band.h"
#include "engine/prepare/page_run.h"
#include "engine/prepare/preparation_error.h"
#include "engine/prepare/run_data.h"
#include "engine/report.h"
#include "engine/report_messages.h"
#include "engine/view.h"
#include "platform/errors.h"

namespace bevaro {

namespace {

// A dotted reference keeps at most this much after its first dot.
constexpr std::size_t kNamePartLimit = 255;

// A found component must be a dataset; anything else is a type error.
DataSet* asDataSet(Component* c) {
  if (!c) return nullptr;
  auto* d = dynamic_cast<DataSet*>(c);
  if (!d) throw Error(msg::invalidTypecast(c->Name()));
  return d;
}

Component* ownerComponent(const std::string& name) {
  // Without a current report, or without an owner for it, there is nothing to search.
  Component* owner = engine().CurReport ? engine().CurReport->Owner() : nullptr;
  return owner ? owner->FindComponent(name) : nullptr;
}

Component* globalComponent(const std::string& container, const std::string& name) {
  Component* c = findDataContainer(container);
  return c ? c->FindComponent(name) : nullptr;
}

// The data band whose dataset an object of a band type reads: detail objects
// the detail data band, and so on; 13 and 21 and above have none.
int dataBandFor(int bandType) {
  // A detail header (7) or footer (9) reads the detail data band 8, while a report title (0) or a
  // group header (16) falls through to the master data band 5.
  if (bandType >= 7 && bandType <= 9) return 8;
  if (bandType >= 10 && bandType <= 12) return 11;
  if (bandType >= 18 && bandType <= 20) return 19;
  if (bandType == 13 || bandType >= 21) return -1;
  return 5;
}

FieldReference resolveQualified(const std::string& name) {
  FieldReference ref;
  const std::size_t dot = name.find('.');
  const std::string a = name.substr(0, dot);
  // The part after the first dot is capped at kNamePartLimit characters: "Form1.Orders.Amount"
  // gives a = "Form1" and rest = "Orders.Amount".
  const std::string rest = name.substr(dot + 1, kNamePartLimit);
  const std::size_t restDot = rest.find('.');
  // A quoted rest is a single field name even when it holds dots, so "Orders.\"A.B\"" reads the
  // field A.B from the dataset Orders of the report's owner.
  if (!rest.starts_with('"') && restDot != std::string::npos) {
    ref.DataSet = asDataSet(globalComponent(a, rest.substr(0, restDot)));
    if (ref.DataSet) ref.Field = ref.DataSet->FindField(StripQuotes(rest.substr(restDot + 1)));
    return ref;
  }
  // With two parts, a dataset of the report's owner named a is tried first, and rest is then its
  // field.
  ref.DataSet = asDataSet(ownerComponent(a));
  if (ref.DataSet) {
    ref.Field = ref.DataSet->FindField(StripQuotes(rest));
    return ref;
  }
  // "Form2.Orders" names a form's dataset, not a field.
  ref.DataSet = asDataSet(globalComponent(a, rest));
  return ref;
}

}  // namespace

DataSet* CurrentBandDataSet() {
  if (!engine().CurPage || !engine().CurView) return nullptr;
  const int type = dataBandFor(engine().CurView->ParentBandType);
  if (type < 0) return nullptr;
  // Bands is indexed by band type; a missing band, or a data source that is not a database one,
  // gives no dataset.
  TbvBand* band = engine().CurPage->Bands[type];
  auto* source = band ? dynamic_cast<TbvDBDataSet*>(band->DataSet) : nullptr;
  // GetDataSet also sets or clears the data source's DataSetError.
  return source ? source->GetDataSet() : nullptr;
}

bool IsBareFieldName(const std::string& name) { return name.find('.') == std::string::npos || name.starts_with('"'); }

std::string StripQuotes(const std::string& text) {
  // Quotes are removed only when they stand at both ends; a lone quote character is too short and
  // is kept.
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') return text.substr(1, text.size() - 2);
  return text;
}

FieldReference ResolveField(const std::string& name) {
  if (!IsBareFieldName(name)) return resolveQualified(name);
  FieldReference ref;
  ref.DataSet = CurrentBandDataSet();
  if (ref.DataSet) ref.Field = ref.DataSet->FindField(StripQuotes(name));
  return ref;
}

DataSet* FindDataSet(const std::string& name) {
  DataSet* found = nullptr;
  const std::size_t dot = name.find('.');
  if (dot != std::string::npos)
    found = asDataSet(globalComponent(name.substr(0, dot), name.substr(dot + 1, kNamePartLimit)));
  else
    found = asDataSet(ownerComponent(name));
  // The error is reported rather than thrown, and nullptr is still returned, so callers must check
  // the result.
  if (!found) ReportPreparationError(msg::datasetNotFound(name));
  return found;
}

}  // namespace bevaro
