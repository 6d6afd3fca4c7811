/*
 * Holds columns and rows in vectors that can be filled only while closed; fetching copies the
 * stored row at an index.
 */
#include "data/memory_data_set.h"

#include "data/data_messages.h"
#include "platform/errors.h"

namespace bevaro {

void MemoryDataSet::AddColumn(std::string name, FieldType type) {
  if (Active()) throw Error(msg::dataSetIsOpen(Name()));
  m_columns.push_back({std::move(name), type});
}

void MemoryDataSet::AppendRow(Row row) {
  if (Active()) throw Error(msg::dataSetIsOpen(Name()));
  // Pads a short row with Null, or cuts a long one, to the column count.
  row.resize(m_columns.size(), Variant::null());
  m_rows.push_back(std::move(row));
}

bool MemoryDataSet::fetchRecord(int index, Row& row) {
  if (index < 0 || index >= static_cast<int>(m_rows.size())) return false;
  row = m_rows[index];
  return true;
}

}  // namespace bevaro
