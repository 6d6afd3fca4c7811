/*
 * Runs its SQL through a query prepared once per SQL text. Each parameter takes, by case-blind
 * name, a value set with SetParam or else the master field of that name. The record count is
 * cached until the next open or close.
 */
#include "data/query_data_set.h"

#include "data/data_messages.h"
#include "platform/errors.h"
#include "platform/text.h"

namespace bevaro {

QueryDataSet::~QueryDataSet() {
  // The rows must go before the database connection they came from.
  if (m_query) m_query->Close();
}

void QueryDataSet::SetSQL(std::string sql) {
  Close();
  m_sql = std::move(sql);
  // Dropping the query makes the next open prepare the new text.
  m_query.reset();
}

void QueryDataSet::SetParam(const std::string& name, Variant value) {
  m_params[upperAscii(name)] = std::move(value);
}

void QueryDataSet::SetFieldType(const std::string& name, FieldType type) { m_types[upperAscii(name)] = type; }

std::vector<Variant> QueryDataSet::parameterValues() const {
  std::vector<Variant> values;
  for (const std::string& name : m_query->ParamNames()) {
    auto fixed = m_params.find(upperAscii(name));
    if (fixed != m_params.end()) {
      values.push_back(fixed->second);
      continue;
    }
    // A master without a current record selects no details.
    DataSet* m = master();
    Field* field = m ? m->FindField(name) : nullptr;
    // A parameter with neither a set value nor a master field throws; with a closed master it
    // binds Null instead.
    if (!field && !(m && !m->Active())) throw Error(msg::parameterWithoutValue(Name(), name));
    values.push_back(field ? field->Value() : Variant::null());
  }
  return values;
}

std::vector<ColumnInfo> QueryDataSet::openData() {
  if (!m_query) m_query = m_database->Prepare(m_sql, Name());
  m_count = -1;
  return m_query->Run(parameterValues(), m_types);
}

void QueryDataSet::closeData() {
  if (m_query) m_query->Close();
  m_count = -1;
}

bool QueryDataSet::fetchRecord(int index, Row& row) { return m_query->Fetch(index, row); }

int QueryDataSet::countRecords() {
  if (m_count < 0) m_count = m_query->Count();
  return m_count;
}

void QueryDataSet::masterMoved() {
  // A closed detail waits for its own Open, which reads the master's values at that time.
  if (Active()) Requery();
}

}  // namespace bevaro
