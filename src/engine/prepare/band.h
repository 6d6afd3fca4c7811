#pragma once
// The run-time band: one strip of a template page while a report is prepared,
// with its resolved options, its objects and its data source. The page builder
// creates and fills these; objects read their band's geometry and options.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/prepare/aggregates.h"
#include "platform/string_list.h"
#include "platform/variant.h"

namespace bevaro {

class PageRun;
class TbvBandView;
class TbvDataset;
class TbvReport;
class TbvView;

/// A running aggregate: the value accumulated so far, the object whose call
/// registered it (its argument is evaluated as that object's text), the call,
/// and the group level of the band that registered it.
struct RunningAggregate {
  Variant Value;
  TbvView* Caller = nullptr;
  AggregateKey Key;
  std::uint8_t Level = 0;
};

/// A table aggregate: the value of each table row (row 1 first), the object
/// whose call registered it, and the call.
struct TableAggregate {
  std::vector<Variant> Rows;
  TbvView* Caller = nullptr;
  AggregateKey Key;
};

/// The data source a band names: one placed on the report's form wins over
/// one the template created; nullptr when there is none. Throws Error when the
/// name belongs to a component that is not a data source.
TbvDataset* dataSourceNamed(const TbvReport& report, const std::string& name);

class TbvBand {
 public:
  /// An empty band of a type on a page run: LineNo and LineThrough 1, no data source,
  /// no chain links, empty aggregate stores (the running one sorted).
  explicit TbvBand(std::uint8_t bandType = 0, PageRun* page = nullptr);
  /// Releases the band's own data source (Done, then opDone to OnDataSetWork)
  /// and its aggregates. The chain (Next) is not touched: the page builder owns
  /// every run-time band and frees each chain itself.
  ~TbvBand();
  TbvBand(const TbvBand&) = delete;
  TbvBand& operator=(const TbvBand&) = delete;

  /// Binds the band to the data source of that name: a TbvDataset of the current
  /// report's owner, else one of its Datasets; Init, then opInit to OnDataSetWork.
  /// A group header binds nothing, nor does an empty name. An unknown name
  /// (the data-source-not-found message) or a data source that fails to open
  /// goes to the preparation error report and leaves the band without data.
  /// Throws Error when the owner's component of that name is no data source.
  void SetDataSet(const std::string& name);

  PageRun* Page = nullptr;  // the page run the band belongs to
  std::uint8_t BandType = 0;
  TbvBand* Next = nullptr;  // the chain of bands of one type, ordered by Y
  TbvBand* Prev = nullptr;
  int FirstSubReport = 0;
  int SubReportBottom = 0;
  std::uint8_t Done = 0;
  std::vector<std::uint8_t> SubReportFinished;  // one flag per subreport object, in Objects order
  int LineNo = 1;
  int LineThrough = 1;
  Variant LastGroupValue;
  TbvBand* Tail = nullptr;
  TbvBand* GroupFooter = nullptr;
  std::uint8_t GroupLevel = 0;
  std::uint8_t DrawEmpty = 0;
  int X = 0, Y = 0, DX = 0, DY = 0;  // the strip, copied from the band object
  int StretchedHeight = 0;           // height computed for a stretched or split band
  TbvBandView* View = nullptr;       // the band object; none for a band type without one
  std::uint8_t PrintIfDetailEmpty = 0, ForceNewPage = 0, Stretched = 0, Splittable = 0, CompleteList = 0;
  std::vector<TbvView*> Objects;
  TbvDataset* DataSet = nullptr;
  int RecordCount = 0, ResetCount = 0, MaxRecordCount = 0;
  /// Records accumulated since the last reset of each group level: an outer
  /// group's mean and count run on while inner groups restart.
  std::array<int, 256> LevelRecordCount{};
  /// Running aggregate key -> its value so far (sorted, case-insensitive).
  OwningStringList<RunningAggregate> RunningAggregates;
  /// Table aggregate key -> its value per table row.
  OwningStringList<TableAggregate> TableAggregates;
  std::string GroupCondition;
};

}  // namespace bevaro
