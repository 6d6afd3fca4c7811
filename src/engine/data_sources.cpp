#include "engine/data_sources.h"

#include "data/data_set.h"
#include "engine/context.h"
#include "engine/report.h"
#include "platform/registry.h"
#include "platform/stream.h"
#include "platform/text.h"

namespace bevaro {

namespace {
int g_nextAutoName = 0;
}  // namespace

TbvDataset::TbvDataset() { SetName("N" + std::to_string(++g_nextAutoName)); }

TbvDataset::~TbvDataset() {
  if (!CurReport) return;
  auto& list = CurReport->Datasets;
  for (int i = list.Count() - 1; i >= 0; --i)
    if (list.Objects(i) == this) list.Delete(i);
}

TbvDBDataSet::~TbvDBDataSet() { SetDataSet(nullptr); }

void TbvDBDataSet::SetDataSet(bevaro::DataSet* dataSet) {
  if (m_dataSet == dataSet) return;
  if (m_dataSet) RemoveFreeNotification(m_dataSet);
  m_dataSet = dataSet;
  // Without an owner nothing else would tell this data source that the dataset is gone.
  if (m_dataSet) FreeNotification(m_dataSet);
}

void TbvDBDataSet::Notification(Component* component, Operation operation) {
  TbvDataset::Notification(component, operation);
  if (operation == Operation::Removing && component == m_dataSet) m_dataSet = nullptr;
}

void TbvValues::Clear() {
  Items.Clear();
  m_owned.clear();
}

int TbvValues::AddValue() {
  auto& value = m_owned.emplace_back(std::make_unique<TbvValue>());
  return Items.Add("", value.get());
}

TbvValue* TbvValues::FindValue(const std::string& name) const {
  int i = Items.IndexOf(name);
  return i < 0 ? nullptr : Items.Objects(i);
}

void TbvValues::ReadBinaryData(Stream& s) {
  Clear();
  Items.SetSorted(false);
  std::int32_t count = s.ReadI32();
  for (std::int32_t i = 0; i < count; ++i) {
    TbvValue& v = Value(AddValue());
    v.ValueKind = s.ReadU8();
    v.SpecialIndex = s.ReadI32();
    v.DataSetName = s.ReadShortString();
    v.FieldName = s.ReadShortString();
    Items[Count() - 1] = s.ReadShortString();
  }
}

void TbvValues::WriteBinaryData(Stream& s) const {
  s.WriteI32(Count());
  for (int i = 0; i < Count(); ++i) {
    const TbvValue& v = Value(i);
    s.WriteU8(v.ValueKind);
    s.WriteI32(v.SpecialIndex);
    s.WriteShortString(v.DataSetName);
    s.WriteShortString(v.FieldName);
    s.WriteShortString(Items[i]);
  }
}

Component* FindDataSetComponent(const std::string& reference) {
  std::size_t dot = reference.find('.');
  std::string ownerPart = dot == std::string::npos ? std::string() : reference.substr(0, dot);
  std::string componentPart = dot == std::string::npos ? reference : reference.substr(dot + 1);
  const Registry& reg = registry();
  Component* container = nullptr;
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
  return container ? container->FindComponent(componentPart) : nullptr;
}

}  // namespace bevaro
