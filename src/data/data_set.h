#pragma once
// A dataset: a named component that walks the records of a query or table one
// at a time, and the fields of its current record. Concrete datasets supply
// their rows by position; the cursor rules (beginning and end of data, RecNo,
// moving past either end) live here once.
//
// A dataset can be the master of others: after every move of the master each
// detail is told, and re-runs itself for the master's new current record.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/field.h"
#include "platform/component.h"
#include "platform/stream.h"
#include "platform/variant.h"

namespace bevaro {

/// Name and type of one column, as a concrete dataset reports them at open.
struct ColumnInfo {
  std::string Name;
  FieldType Type = FieldType::ftUnknown;
};

using Row = std::vector<Variant>;

class DataSet : public Component {
 public:
  ~DataSet() override;
  std::string ClassName() const override { return "TDataSet"; }

  bool Active() const { return m_active; }
  /// Opens (running the query) or closes. Opening throws Error with the reason.
  void SetActive(bool active);
  void Open() { SetActive(true); }
  void Close() { SetActive(false); }

  void First();
  void Next();
  void Prior();
  void Last();
  /// A move past the last record, or an empty or closed dataset.
  bool Eof() const { return m_eof; }
  /// A move before the first record, just after First, or an empty or closed dataset.
  bool Bof() const { return m_bof; }
  /// 1-based number of the current record; 0 when there is none.
  int RecNo() const { return m_hasRecord ? m_index + 1 : 0; }
  /// Moves to record n (1-based). Throws Error when there is no such record.
  void SetRecNo(int n);
  /// Number of records; 0 when closed.
  int RecordCount();
  /// Runs the query again and returns to the same record number (or the last one).
  void Refresh();
  /// Runs the query again and stands on its first record.
  void Requery();

  int FieldCount() const { return static_cast<int>(m_fields.size()); }
  Field& Fields(int i) const { return *m_fields.at(i); }
  /// The field of that name, without regard to case, or nullptr.
  Field* FindField(std::string_view name) const;
  /// The field of that name; throws Error "Campo non trovato: " + name.
  Field& FieldByName(std::string_view name) const;

  void DisableControls() { ++m_disableCount; }
  void EnableControls() {
    if (m_disableCount > 0) --m_disableCount;
  }
  bool ControlsDisabled() const { return m_disableCount > 0; }

  /// The content of a blob (or any) field of the current record, for reading.
  std::unique_ptr<Stream> CreateBlobStream(const Field& field) const;

  /// The value of column i of the current record (Null without a record).
  const Variant& CellValue(int column) const;

 protected:
  /// Runs the query; returns its columns. Throws Error with the reason.
  virtual std::vector<ColumnInfo> openData() = 0;
  virtual void closeData() = 0;
  /// Reads the record at 0-based index into row; false when there is none.
  virtual bool fetchRecord(int index, Row& row) = 0;
  virtual int countRecords() = 0;

  /// Told after the master of this dataset moved; see QueryDataSet.
  virtual void masterMoved() {}
  /// Makes this dataset a detail of master (nullptr: none); the link is dropped
  /// when either side is destroyed.
  void linkMaster(DataSet* master);
  DataSet* master() const { return m_master; }

 private:
  void openCursor();
  void moveTo(int index);
  void afterMove();
  void resetCursor();

  std::vector<std::unique_ptr<Field>> m_fields;
  Row m_row;
  int m_index = 0;
  bool m_hasRecord = false;
  bool m_active = false;
  bool m_bof = true;
  bool m_eof = true;
  int m_disableCount = 0;
  DataSet* m_master = nullptr;
  std::vector<DataSet*> m_details;
};

}  // namespace bevaro
