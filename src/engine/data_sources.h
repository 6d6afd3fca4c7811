#pragma once
// Data sources (TbvDataset, TbvDBDataSet) and value mappings (TbvValues,
// TbvValue): their stored fields and how the template stores them.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/string_list.h"

namespace bevaro {

class DataSet;
class Field;
class Stream;
class TbvReport;

enum TRangeBegin : std::uint8_t { rbFirst = 0, rbCurrent = 1 };
enum TRangeEnd : std::uint8_t { reLast = 0, reCurrent = 1, reCount = 2 };
/// The operation codes passed to OnDataSetWork.
enum TbvDataSetOperation : int { opInit = 0, opDone = 1, opFirst = 2, opNext = 3, opPrior = 4 };

/// A plain data source: a record range walked by a band.
class TbvDataset : public Component {
 public:
  /// Without an owner the data source is named "N" and a number unique to it.
  TbvDataset();
  /// Removes its entry from the current report's Datasets.
  ~TbvDataset() override;
  std::string ClassName() const override { return "TbvDataset"; }

  TRangeBegin RangeBegin = rbFirst;
  TRangeEnd RangeEnd = reLast;
  int RangeEndCount = 0;
};

/// A data source over a dataset component.
class TbvDBDataSet : public TbvDataset {
 public:
  ~TbvDBDataSet() override;
  std::string ClassName() const override { return "TbvDBDataSet"; }

  /// The wrapped dataset, or nullptr; forgotten when that component is destroyed.
  bevaro::DataSet* DataSetComponent() const { return m_dataSet; }
  void SetDataSet(bevaro::DataSet* dataSet);

  std::string Filter;
  bool Filtered = false;

 protected:
  void Notification(Component* component, Operation operation) override;

 private:
  bevaro::DataSet* m_dataSet = nullptr;
};

/// One value mapping: a variable name standing for a field or a special value.
class TbvValue {
 public:
  std::uint8_t ValueKind = 0;  // 0 not assigned, 1 database field, other: special value
  std::int32_t SpecialIndex = 0;
  std::string DataSetName;
  std::string FieldName;  // field name, or the expression of special value 1
  // Bound before each preparation.
  bevaro::DataSet* DataSet = nullptr;
  bevaro::Field* Field = nullptr;
};

/// The report's value mappings: entry text = mapping name, object = the mapping (owned here).
class TbvValues {
 public:
  TbvValues() = default;
  TbvValues(const TbvValues&) = delete;
  TbvValues& operator=(const TbvValues&) = delete;

  void Clear();
  /// Appends a zeroed mapping with an empty name; returns its index.
  int AddValue();
  int Count() const { return Items.Count(); }
  TbvValue& Value(int i) const { return *Items.Objects(i); }
  /// The mapping of that name without regard to case, or nullptr.
  TbvValue* FindValue(const std::string& name) const;

  /// Reads the stored mappings (count, then kind, number, data source, field, name each).
  void ReadBinaryData(Stream& s);
  /// Writes them; texts longer than 255 characters are cut by their length byte.
  void WriteBinaryData(Stream& s) const;

  ObjectStringList<TbvValue> Items;

 private:
  std::vector<std::unique_ptr<TbvValue>> m_owned;
};

/// Resolves a template reference "Owner.Component" among the registered forms
/// and data modules; nullptr when nothing matches.
Component* FindDataSetComponent(const std::string& reference);

}  // namespace bevaro
