#pragma once
// A database the datasets read from, and the statements it prepares. Every
// database is opened for reading only: a statement that would write is refused.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/data_set.h"

namespace bevaro {

/// Column types that replace the declared ones, by column name in upper case.
using ColumnTypes = std::map<std::string, FieldType>;

/// A statement prepared once and run any number of times with new parameter values.
class Query {
 public:
  virtual ~Query() = default;
  /// The statement's parameter names without the colon, each once, in binding order.
  virtual const std::vector<std::string>& ParamNames() const = 0;
  /// Runs the statement with values in ParamNames order; returns its columns,
  /// typed as types says where it names them. Throws Error with the database's reason.
  virtual std::vector<ColumnInfo> Run(const std::vector<Variant>& values, const ColumnTypes& types) = 0;
  /// Reads the row at 0-based index of the last run; false when there is none.
  virtual bool Fetch(int index, Row& row) = 0;
  /// Number of rows of the last run.
  virtual int Count() = 0;
  /// Lets go of the last run's result.
  virtual void Close() = 0;
};

class Database {
 public:
  virtual ~Database() = default;
  /// Prepares one reading statement for the dataset named dataSetName (used in
  /// messages). Throws Error for SQL errors, several statements, or a statement
  /// that writes.
  virtual std::unique_ptr<Query> Prepare(const std::string& sql, const std::string& dataSetName) = 0;
};

}  // namespace bevaro
