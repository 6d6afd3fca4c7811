#pragma once
// Data sources (TbvDataset, TbvDBDataSet) and value mappings (TbvValues,
// TbvValue): their stored fields, how the template stores them, and how a band
// walks a data source. A database data source leaves its dataset as it found
// it: Done undoes exactly what Init changed (opening, disabled controls, the
// current record).

#include <cstdint>
#include <functional>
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

  virtual void Init() {}
  virtual void Done() {}
  /// RecNo and RecordsPassed to 0, then OnFirst.
  virtual void First();
  /// RecNo - 1, then OnPrior.
  virtual void Prior();
  /// RecNo + 1 and RecordsPassed + 1, then OnNext.
  virtual void Next();
  /// True when a reCount range has passed RangeEndCount records; OnCheckEOF may change the answer.
  virtual bool Eof();

  TRangeBegin RangeBegin = rbFirst;
  TRangeEnd RangeEnd = reLast;
  int RangeEndCount = 0;
  std::function<void(TbvDataset& sender)> OnFirst, OnNext, OnPrior;
  std::function<void(TbvDataset& sender, bool& eof)> OnCheckEOF;
  int RecNo = 0;          // position in the walk: 0 after First
  int RecordsPassed = 0;  // records passed since First, those the filter skipped included

 protected:
  /// What First does once the walk stands on its first record: passed records
  /// already skipped (by a filter) on the way there.
  void startWalk(int passed);
};

/// A data source over a dataset component, with a record range and a filter.
class TbvDBDataSet : public TbvDataset {
 public:
  ~TbvDBDataSet() override;
  std::string ClassName() const override { return "TbvDBDataSet"; }

  /// The wrapped dataset as stored, or nullptr; forgotten when that component is destroyed.
  bevaro::DataSet* DataSetComponent() const { return m_dataSet; }
  void SetDataSet(bevaro::DataSet* dataSet);
  /// The wrapped dataset, setting DataSetError: "Dataset non assegnato: " without
  /// one (nullptr), "Dataset chiuso: " when it was closed during the walk.
  bevaro::DataSet* GetDataSet();

  /// Published properties of a data source placed on a form: DataSet (a dataset
  /// of the same form, or "Form.DataSet"), Filter, Filtered and the range.
  /// Throws Error when DataSet names no dataset.
  bool SetProperty(const std::string& name, const PropertyValue& value) override;
  void GetProperties(PropertyList& out) const override;

  /// Opens the dataset when it is closed (a failure goes to DataSetError),
  /// remembers its record, disables its controls, and applies the filter.
  void Init() override;
  /// Re-enables the controls this data source disabled; puts the dataset back on
  /// the record it had at Init, or closes it when Init opened it.
  void Done() override;
  void First() override;
  void Prior() override;
  void Next() override;
  bool Eof() override;
  /// With Filtered: skips the records whose Filter gives 0, forward or backward.
  /// Throws Error "Errore nell'espressione del filtro della banda." when the filter fails.
  void ApplyFilter(bool forward);

  std::string Filter;
  bool Filtered = false;
  /// The dataset as the template names it ("Form1.Table1"); written when no dataset is bound.
  std::string Reference;

  bool AtRangeEnd = false;     // the walk came back to the record of Init under reCurrent
  bool DisableControls = true; // copied from the report before Init
  bool Opened = false;         // between Init and Done
  bool WasActive = false;      // the dataset was open before Init
  bool ControlsWereDisabled = false;
  std::string DataSetError;    // empty when all is well
  int StartRecNo = 0;          // the dataset's RecNo at Init

 protected:
  void Notification(Component* component, Operation operation) override;

 private:
  void move(bool forward);

  bevaro::DataSet* m_dataSet = nullptr;
  bool m_disabledControls = false;  // Init disabled them, so Done enables them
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

/// Resolves a template reference "Owner.Component" among the calling thread's
/// run's own data containers, then the registered forms and data modules;
/// nullptr when nothing matches.
Component* FindDataSetComponent(const std::string& reference);

}  // namespace bevaro
