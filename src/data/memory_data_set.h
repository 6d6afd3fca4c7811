#pragma once
// A dataset whose rows a program or a test holds in memory.

#include <string>
#include <vector>

#include "data/data_set.h"

namespace bevaro {

class MemoryDataSet : public DataSet {
 public:
  /// Adds a column; the dataset must be closed.
  void AddColumn(std::string name, FieldType type);
  /// Appends a record, one value per column; the dataset must be closed.
  void AppendRow(Row row);

 protected:
  std::vector<ColumnInfo> openData() override { return m_columns; }
  void closeData() override {}
  bool fetchRecord(int index, Row& row) override;
  int countRecords() override { return static_cast<int>(m_rows.size()); }

 private:
  std::vector<ColumnInfo> m_columns;
  std::vector<Row> m_rows;
};

}  // namespace bevaro
