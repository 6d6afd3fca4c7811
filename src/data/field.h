#pragma once
// One column of a dataset, read through the dataset's current record. A field
// lives as long as its dataset: closing and reopening keeps the same objects,
// so a pointer taken while the dataset was open never dangles.

#include <string>

#include "data/field_type.h"
#include "platform/variant.h"

namespace bevaro {

class DataSet;

class Field {
 public:
  Field(DataSet& dataSet, std::string name, FieldType type, int column)
      : m_dataSet(dataSet), m_name(std::move(name)), m_type(type), m_column(column) {}

  DataSet& Owner() const { return m_dataSet; }
  const std::string& FieldName() const { return m_name; }
  FieldType DataType() const { return m_type; }
  FieldClass Class() const { return fieldClassOf(m_type); }

  /// The value of the current record; Null when the dataset is closed, has no
  /// record, or no longer has this column.
  const Variant& Value() const;
  bool IsNull() const;
  /// True while the open dataset has this column.
  bool HasColumn() const { return m_column >= 0; }
  /// The value as text: a blob's bytes, a memo's text, a number as the locale writes it.
  std::string AsString() const;

 private:
  friend class DataSet;  // rebinds the column when the dataset reopens
  DataSet& m_dataSet;
  std::string m_name;
  FieldType m_type;
  int m_column;  // -1 while the open dataset has no such column
};

}  // namespace bevaro
