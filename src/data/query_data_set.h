#pragma once
// A dataset over an SQL query with named parameters (":name"). A parameter gets
// the value set by the program or the description; when it has none and the
// dataset has a master, it takes the master's current field of the same name,
// and the query runs again whenever the master moves.

#include <map>
#include <memory>
#include <string>

#include "data/data_set.h"
#include "data/database.h"

namespace bevaro {

class QueryDataSet : public DataSet {
 public:
  explicit QueryDataSet(std::shared_ptr<Database> database) : m_database(std::move(database)) {}
  ~QueryDataSet() override;
  std::string ClassName() const override { return "TQuery"; }

  const std::string& SQL() const { return m_sql; }
  /// Changes the statement; an open dataset is closed first.
  void SetSQL(std::string sql);
  /// A fixed parameter value, used before any master field (name without colon).
  void SetParam(const std::string& name, Variant value);
  /// Reads the column name as type, whatever the database declares (a date kept as text).
  void SetFieldType(const std::string& name, FieldType type);
  /// The master whose current record fills the remaining parameters (nullptr: none).
  void SetMaster(DataSet* master) { linkMaster(master); }
  DataSet* Master() const { return master(); }

 protected:
  std::vector<ColumnInfo> openData() override;
  void closeData() override;
  bool fetchRecord(int index, Row& row) override;
  int countRecords() override;
  void masterMoved() override;

 private:
  std::vector<Variant> parameterValues() const;

  std::shared_ptr<Database> m_database;
  std::string m_sql;
  std::map<std::string, Variant> m_params;  // names in upper case
  ColumnTypes m_types;
  std::unique_ptr<Query> m_query;           // prepared on first open
  int m_count = -1;                         // cached record count of this run
};

}  // namespace bevaro
