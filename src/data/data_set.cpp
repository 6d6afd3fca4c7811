/*
 * Implements a cursor over rows supplied by the derived class through openData, fetchRecord,
 * countRecords and closeData. The cursor keeps the current index, the row's values and bof/eof
 * flags. Each move reloads the row and then calls afterMove, which tells every detail that its
 * master moved. Fields persist across reopenings and are rebound to columns by name on each open.
 * Master and detail pointers are kept consistent in both directions.
 */
#include "data/data_set.h"

#include <algorithm>

#include "data/data_messages.h"
#include "platform/errors.h"
#include "platform/text.h"

namespace bevaro {

DataSet::~DataSet() {
  // Unlinks both ways so that neither side keeps a pointer to this dataset after it is destroyed.
  if (m_master) std::erase(m_master->m_details, this);
  for (DataSet* d : m_details) d->m_master = nullptr;
}

void DataSet::SetActive(bool active) {
  if (active == m_active) return;
  if (active) {
    openCursor();
  } else {
    closeData();
    m_active = false;
    resetCursor();
  }
  // Details are notified after both opening and closing, so they follow the master's new state.
  afterMove();
}

void DataSet::openCursor() {
  std::vector<ColumnInfo> columns;
  try {
    columns = openData();
  } catch (...) {
    // A query that fails to run again (a detail whose master moved) leaves the dataset closed.
    m_active = false;
    resetCursor();
    throw;
  }
  // All fields are unbound first; a field whose column has vanished keeps -1, and FindField then
  // skips it.
  for (auto& f : m_fields) f->m_column = -1;
  for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
    // A name met twice (a join's two "id" columns) makes a second field; FindField gives the first.
    auto known = std::find_if(m_fields.begin(), m_fields.end(), [&](const auto& f) {
      return f->m_column < 0 && sameText(f->FieldName(), columns[i].Name);
    });
    if (known != m_fields.end()) {
      (*known)->m_type = columns[i].Type;
      (*known)->m_column = i;
    } else {
      m_fields.push_back(std::make_unique<Field>(*this, columns[i].Name, columns[i].Type, i));
    }
  }
  m_active = true;
  resetCursor();
  // Opening loads the first record and sets bof, so an immediate Prior does nothing.
  moveTo(0);
  m_bof = true;
}

void DataSet::Requery() {
  if (!m_active) return;
  closeData();
  openCursor();
  afterMove();
}

void DataSet::resetCursor() {
  m_row.clear();
  m_index = 0;
  m_hasRecord = false;
  m_bof = m_eof = true;
}

// Loads the record at index when there is one; otherwise the cursor stays where
// it was and the caller decides which end of data was reached.
void DataSet::moveTo(int index) {
  // A failed fetch keeps the previous record, which lets Next detect the end by an unchanged
  // index.
  if (index >= 0 && fetchRecord(index, m_row)) {
    m_index = index;
    m_hasRecord = true;
    m_bof = m_eof = false;
    return;
  }
  if (!m_hasRecord) resetCursor();
}

void DataSet::afterMove() {
  for (DataSet* d : m_details) d->masterMoved();
}

void DataSet::First() {
  if (!m_active) return;
  moveTo(0);
  m_bof = true;
  afterMove();
}

void DataSet::Next() {
  if (!m_active || m_eof) return;
  const int before = m_index;
  moveTo(m_index + 1);
  // For example, at index 4 of 5 rows, fetching index 5 fails, so eof is set and details are not
  // notified.
  if (m_index == before) {
    m_eof = true;
    return;
  }
  afterMove();
}

void DataSet::Prior() {
  if (!m_active || m_bof) return;
  if (m_index == 0) {
    m_bof = true;
    return;
  }
  moveTo(m_index - 1);
  afterMove();
}

void DataSet::Last() {
  if (!m_active) return;
  const int n = countRecords();
  if (n > 0) moveTo(n - 1);
  // eof is set even when records exist, marking the cursor as being at the end; with none, the
  // cursor stays reset.
  m_eof = true;
  afterMove();
}

void DataSet::SetRecNo(int n) {
  // n is one-based, so with 10 records only 1 to 10 are accepted.
  if (!m_active || n < 1 || n > countRecords()) throw Error(msg::noSuchRecord(Name(), n));
  moveTo(n - 1);
  afterMove();
}

int DataSet::RecordCount() { return m_active ? countRecords() : 0; }

void DataSet::Refresh() {
  if (!m_active) return;
  const int recNo = RecNo();
  closeData();
  openCursor();
  // Returns to the previous record number, clamped to the new count: at record 8 with 5 rows left,
  // it lands on record 5.
  if (recNo > 1) {
    const int n = countRecords();
    if (n > 0) moveTo(std::min(recNo, n) - 1);
  }
  afterMove();
}

Field* DataSet::FindField(std::string_view name) const {
  for (const auto& f : m_fields)
    if (f->m_column >= 0 && sameText(f->FieldName(), name)) return f.get();
  return nullptr;
}

Field& DataSet::FieldByName(std::string_view name) const {
  if (Field* f = FindField(name)) return *f;
  throw Error(msg::fieldNotFound(name));
}

const Variant& DataSet::CellValue(int column) const {
  static const Variant null = Variant::null();
  // With no record or an out-of-range column, a shared static null is returned, so the reference
  // stays valid.
  if (!m_hasRecord || column < 0 || column >= static_cast<int>(m_row.size())) return null;
  return m_row[column];
}

std::unique_ptr<Stream> DataSet::CreateBlobStream(const Field& field) const {
  return std::make_unique<MemoryStream>(field.AsString());
}

void DataSet::linkMaster(DataSet* master) {
  // Leaves the old master's detail list before joining the new one; a null master only detaches.
  if (m_master) std::erase(m_master->m_details, this);
  m_master = master;
  if (master) master->m_details.push_back(this);
}

}  // namespace bevaro
