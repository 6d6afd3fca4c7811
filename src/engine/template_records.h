#pragma once
// The tables of the template's stored records: the report's options and
// variables, the data sources, the common object record, the payloads of memos,
// pictures, subreports and OLE objects, the page record and the value mapping.
// The template file and the JSON source both walk them (stored_record.h).

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/stored_record.h"

namespace bevaro {

class DataSet;
class TbvDataset;
class TbvMemoView;
class TbvOLEView;
class TbvPage;
class TbvPictureView;
class TbvReport;
class TbvSubReportView;
class TbvValue;
class TbvView;

/// A data source as the template stores it, before it is bound to a dataset.
struct StoredDataSource {
  std::uint8_t Kind = 0;  // 0 plain; any other: on the database dataset Reference names
  std::string Reference;  // "Module.Dataset"
  bool Filtered = false;
  std::string Filter;
  std::string Name;
  std::uint8_t RangeBegin = 0, RangeEnd = 0;
  std::int32_t RangeEndCount = 0;
  bool operator==(const StoredDataSource&) const = default;
};

/// The record of a data source; a database one names its bound dataset.
StoredDataSource storedDataSource(const TbvDataset& ds);
/// A new data source from its record, bound to dataSet (null: unbound). Throws
/// Error for a name a data source cannot have.
std::unique_ptr<TbvDataset> dataSourceFromRecord(const StoredDataSource& r, DataSet* dataSet);

/// A value mapping with its name, which the value list keeps beside it.
struct NamedValue {
  std::string* Name;
  TbvValue* Value;
};

/// The report's options (two passes, interleaving), stored after the data sources.
std::span<const StoredField<TbvReport>> reportOptionsRecord();
/// The report's stored variable lines, after the value mappings.
std::span<const StoredField<TbvReport>> variablesRecord();
std::span<const StoredField<StoredDataSource>> dataSourceRecord();
std::span<const StoredField<TbvView>> commonRecord();
std::span<const StoredField<TbvMemoView>> memoRecord();
std::span<const StoredField<TbvPictureView>> pictureRecord();
std::span<const StoredField<TbvSubReportView>> subReportRecord();
std::span<const StoredField<TbvOLEView>> oleRecord();
std::span<const StoredField<TbvPage>> pageRecord();
std::span<const StoredField<NamedValue>> valueRecord();

/// The words of codes the JSON source shares with other records.
extern const char* const kBandTypeNames[22];

}  // namespace bevaro
