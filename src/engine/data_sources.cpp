/*
 * Gives data sources their names, class registration and stored properties, keeps the report's
 * value mappings, and resolves the names that point at datasets. TbvDBDataSet is registered under
 * its class name while a global is initialised at start-up. SetProperty binds the dataset through
 * dataSetNamed, which searches the owner chain and then the global components, and GetProperties
 * writes back only values that differ from their defaults. TbvValues keeps each mapping alive in
 * m_owned while Items lists it by name, and stores the mappings as records at the current template
 * version. FindDataSetComponent resolves a template reference for the calling thread's run.
 */
#include "engine/data_sources.h"

#include <atomic>

#include "data/data_set.h"
#include "engine/context.h"
#include "engine/prepare/run_data.h"
#include "engine/report.h"
#include "engine/report_messages.h"
#include "engine/template_records.h"
#include "platform/errors.h"
#include "platform/form_resource.h"
#include "platform/registry.h"
#include "platform/stream.h"
#include "platform/text.h"

namespace bevaro {

namespace {

// Pre-incremented in the constructor, so the first data source is named N1 and the next N2; the
// count is shared by the whole process, not kept per report.
std::atomic<int> g_nextAutoName = 0;  // data sources are made on several threads

// The registration runs once, while this global is initialised.
const bool g_registered = [] {
  registerComponentClass("TbvDBDataSet", [] { return std::make_unique<TbvDBDataSet>(); });
  return true;
}();

// The container named name: one holding from (the form being read need not be
// registered yet), else a registered form or data module.
Component* containerNamed(const Component& from, std::string_view name) {
  for (Component* c = from.Owner(); c; c = c->Owner())
    if (sameText(c->Name(), name)) return c;
  return FindGlobalComponent(name);
}

// "Table1" is a dataset of the same owner; "Form1.Table1" one of the container Form1.
DataSet* dataSetNamed(const Component& from, const std::string& reference) {
  // Only the first dot splits: "Form1.Table1" looks for Table1 in the container Form1, "Table1"
  // looks in this object's own owner, and "A.B.C" looks for a component named "B.C" in A.
  const std::size_t dot = reference.find('.');
  Component* container = dot == std::string::npos ? from.Owner() : containerNamed(from, reference.substr(0, dot));
  Component* c = container ? container->FindComponent(dot == std::string::npos ? reference : reference.substr(dot + 1))
                           : nullptr;
  auto* d = dynamic_cast<DataSet*>(c);
  // A missing container, a missing component, or a component that is not a DataSet all end in this
  // same error, which names the whole reference.
  if (!d) throw Error(msg::datasetNotFound(reference));
  return d;
}

// Maps an identifier to its position in names, so the list must follow the enum's order:
// "rbCurrent" is index 1 and sets rbCurrent. A value that is not an identifier, or an unknown
// name, leaves field unchanged and returns false.
template <class E>
bool enumValue(const PropertyValue& v, std::initializer_list<const char*> names, E& field) {
  if (v.Type != PropertyValue::Kind::Identifier) return false;
  int i = 0;
  for (const char* n : names) {
    if (sameText(v.Text, n)) {
      field = static_cast<E>(i);
      return true;
    }
    ++i;
  }
  return false;
}

// Kept in enum order, because GetProperties indexes them by the enum value to write the name back.
constexpr std::initializer_list<const char*> kRangeBegins = {"rbFirst", "rbCurrent"};
constexpr std::initializer_list<const char*> kRangeEnds = {"reLast", "reCurrent", "reCount"};

}  // namespace

TbvDataset::TbvDataset() {
  (void)g_registered;
  SetName("N" + std::to_string(++g_nextAutoName));
}

TbvDataset::~TbvDataset() {
  // Without a current report on this thread there is no list to clean, and the entry stays in
  // place.
  if (!engine().CurReport) return;
  auto& list = engine().CurReport->Datasets;
  // Walks backward so a deletion does not shift entries that are still to be checked; every entry
  // that points at this object is removed, duplicates included.
  for (int i = list.Count() - 1; i >= 0; --i)
    if (list.Objects(i) == this) list.Delete(i);
}

TbvDBDataSet::~TbvDBDataSet() { SetDataSet(nullptr); }

void TbvDBDataSet::SetDataSet(bevaro::DataSet* dataSet) {
  // Setting the same dataset again returns early, so the free notification is not registered
  // twice.
  if (m_dataSet == dataSet) return;
  if (m_dataSet) RemoveFreeNotification(m_dataSet);
  m_dataSet = dataSet;
  // Without an owner nothing else would tell this data source that the dataset is gone.
  if (m_dataSet) FreeNotification(m_dataSet);
}

bool TbvDBDataSet::SetProperty(const std::string& name, const PropertyValue& v) {
  using K = PropertyValue::Kind;
  // Each property is taken only with the value kind it expects; the right name with the wrong kind
  // falls through to the base class.
  if (name == "DataSet" && v.Type == K::Identifier) {
    // dataSetNamed throws when the reference finds no dataset, so a bad name stops the read
    // instead of leaving the data source unbound.
    SetDataSet(dataSetNamed(*this, v.Text));
    return true;
  }
  if (name == "Filter" && v.Type == K::String) {
    Filter = v.Text;
    return true;
  }
  if (name == "Filtered" && v.Type == K::Boolean) {
    // Booleans arrive in Int, and any nonzero value counts as true.
    Filtered = v.Int != 0;
    return true;
  }
  if (name == "RangeBegin") return enumValue(v, kRangeBegins, RangeBegin);
  if (name == "RangeEnd") return enumValue(v, kRangeEnds, RangeEnd);
  if (name == "RangeEndCount" && v.Type == K::Integer) {
    RangeEndCount = static_cast<int>(v.Int);
    return true;
  }
  return TbvDataset::SetProperty(name, v);
}

void TbvDBDataSet::GetProperties(PropertyList& out) const {
  if (m_dataSet) {
    // A dataset that shares this data source's owner is written by its bare name, which
    // dataSetNamed reads back in the same owner; any other dataset is written qualified. Two
    // objects without an owner do not count as siblings.
    const bool sibling = m_dataSet->Owner() && m_dataSet->Owner() == Owner();
    out.emplace_back("DataSet", PropertyValue::identifier(sibling ? m_dataSet->Name() : qualifiedName(*m_dataSet)));
  }
  if (!Filter.empty()) out.emplace_back("Filter", PropertyValue::string(Filter));
  if (Filtered) out.emplace_back("Filtered", PropertyValue::boolean(true));
  // Only values that differ from the defaults are written, so reading a stream with a property
  // left out keeps the default.
  if (RangeBegin != rbFirst)
    out.emplace_back("RangeBegin", PropertyValue::identifier(std::data(kRangeBegins)[RangeBegin]));
  if (RangeEnd != reLast) out.emplace_back("RangeEnd", PropertyValue::identifier(std::data(kRangeEnds)[RangeEnd]));
  if (RangeEndCount != 0) out.emplace_back("RangeEndCount", PropertyValue::integer(RangeEndCount));
}

void TbvDBDataSet::Notification(Component* component, Operation operation) {
  TbvDataset::Notification(component, operation);
  // The base class sees the notification first; clearing the pointer then keeps GetDataSet and
  // Done from using a destroyed dataset.
  if (operation == Operation::Removing && component == m_dataSet) m_dataSet = nullptr;
}

void TbvValues::Clear() {
  // Items is emptied before m_owned frees the mappings, so the list never holds a pointer to a
  // freed mapping.
  Items.Clear();
  m_owned.clear();
}

int TbvValues::AddValue() {
  // The unique_ptr in m_owned keeps the mapping at a fixed address, while Items stores the raw
  // pointer under an empty name that the record reader fills in afterwards.
  auto& value = m_owned.emplace_back(std::make_unique<TbvValue>());
  return Items.Add("", value.get());
}

TbvValue* TbvValues::FindValue(const std::string& name) const {
  // A negative index means that no entry has the name.
  int i = Items.IndexOf(name);
  return i < 0 ? nullptr : Items.Objects(i);
}

void TbvValues::ReadBinaryData(Stream& s) {
  Clear();
  // Unsorted, so the entries keep the order of the stream and the index that AddValue returned.
  Items.SetSorted(false);
  // A zero or negative count reads no entries and leaves the list empty.
  std::int32_t count = s.ReadI32();
  for (std::int32_t i = 0; i < count; ++i) {
    const int index = AddValue();
    NamedValue entry{&Items[index], &Value(index)};
    readRecord(valueRecord(), entry, s, kCurrentTemplateVersion);
  }
}

void TbvValues::WriteBinaryData(Stream& s) const {
  s.WriteI32(Count());
  for (int i = 0; i < Count(); ++i) {
    // The name is copied into a local string so that the entry can point at it.
    std::string name = Items[i];
    const NamedValue entry{&name, &Value(i)};
    writeRecord(valueRecord(), entry, s, kCurrentTemplateVersion);
  }
}

Component* FindDataSetComponent(const std::string& reference) {
  std::size_t dot = reference.find('.');
  // Without a dot the owner part is empty and the whole reference is the component name;
  // "DM.Orders" gives the owner "DM" and the component "Orders".
  std::string ownerPart = dot == std::string::npos ? std::string() : reference.substr(0, dot);
  std::string componentPart = dot == std::string::npos ? reference : reference.substr(dot + 1);
  const Registry& reg = registry();
  // A run's own data comes before everything the process has registered.
  Component* container = runDataContainer(ownerPart);
  // Forms are searched before data modules, and within each the first name that matches wins.
  if (!container)
    for (Component* f : reg.Forms())
      if (sameText(f->Name(), ownerPart)) {
        container = f;
        break;
      }
  if (!container)
    for (Component* m : reg.DataModules())
      if (sameText(m->Name(), ownerPart)) {
        container = m;
        break;
      }
  // A data module owned by a form counts too; the last one found wins.
  if (!container)
    for (Component* f : reg.Forms())
      for (int i = 0; i < f->ComponentCount(); ++i) {
        Component* c = f->Components(i);
        if (reg.IsDataModule(c) && sameText(c->Name(), ownerPart)) container = c;
      }
  // When no container matches, the result is nullptr even if a component of that name exists
  // somewhere else.
  return container ? container->FindComponent(componentPart) : nullptr;
}

}  // namespace bevaro
