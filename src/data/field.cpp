/*
 * Fields read their value from the owning dataset's current record by column; IsNull and AsString
 * build on that value.
 */
#include "data/field.h"

#include "data/data_set.h"

namespace bevaro {

const Variant& Field::Value() const { return m_dataSet.CellValue(m_column); }

bool Field::IsNull() const {
  const Variant& v = Value();
  return v.isNull() || v.isEmpty();
}

std::string Field::AsString() const {
  const Variant& v = Value();
  return v.isString() ? v.asString() : toText(v);
}

}  // namespace bevaro
