#include "engine/prepare/statistics.h"

#include <memory>
#include <vector>

#include "data/data_set.h"
#include "engine/band_view.h"
#include "engine/context.h"
#include "engine/field_reference.h"
#include "engine/memo_view.h"
#include "engine/prepare/aggregates.h"
#include "engine/prepare/band.h"
#include "engine/prepare/page_run.h"
#include "engine/prepare/preparation_error.h"
#include "expr/expr_messages.h"

namespace bevaro {

namespace {

TbvBand* pageBand(int type) {
  PageRun* page = engine().CurPage;
  return page ? page->Bands[type] : nullptr;
}

// A table band's column strip holds the objects whose left and right edges lie
// within it. A table band without its band object has no strip.
bool inColumnStrip(const TbvView& view, const TbvBand* table) {
  return table && table->View && view.SavedLeft >= table->X && view.SavedLeft + view.SavedWidth <= table->X + table->DX;
}

// Whether the object lies vertically inside one of the page's bands of that type.
bool insideBandOfType(const TbvView& view, int type) {
  for (const TbvBand* band = pageBand(type); band; band = band->Next)
    if (band->View && view.SavedTop >= band->Y && view.SavedTop + view.SavedHeight <= band->Y + band->DY)
      return true;
  return false;
}

// A table footer inside one of these bands totals the table's rows.
bool inTableTotalRow(const TbvView& view) {
  for (int type : {btReportFooter, btPageFooter, btMasterFooter, btColumnFooter})
    if (insideBandOfType(view, type)) return true;
  return false;
}

// The data band whose records COUNT() counts for an object of a band type: the
// one that collects the band's aggregates, but none in a table column, which
// counts through its column strip.
int countedBandType(int bandType) {
  if (bandType == btTableData) return -1;
  const int type = AggregateCollectorType(bandType);
  return type == btNone ? -1 : type;
}

bool tableFooterTotal(const TbvView& view) {
  const auto* memo = dynamic_cast<const TbvCustomMemoView*>(&view);
  return memo && memo->TableFooterAggregate;
}

// A call in a table column or in the table's total row keeps one value per
// table row; any other call one running value.
void registerAggregate(TbvBand& collector, TbvView& view, const TbvBand& band, const AggregateKey& key) {
  const bool totalRow = band.BandType == btTableFooter && inTableTotalRow(view);
  if (band.BandType != btTableData && !totalRow) {
    const std::uint8_t level = AggregateLevel(band);
    collector.RunningAggregates.Add(key.RunningText(level),
                                    std::make_unique<RunningAggregate>(RunningAggregate{Variant(0), &view, key, level}));
    return;
  }
  if (auto* memo = dynamic_cast<TbvCustomMemoView*>(&view); memo && totalRow) memo->TableFooterAggregate = true;
  collector.TableAggregates.Add(key.TableText(), std::make_unique<TableAggregate>(TableAggregate{{}, &view, key}));
}

const TableAggregate* tableAggregate(const AggregateKey& key) {
  const TbvBand* table = pageBand(btTableData);
  return table ? table->TableAggregates.Find(key.TableText()) : nullptr;
}

// The value of the table row being printed.
Variant tableRowValue(const AggregateKey& key) {
  const TableAggregate* aggregate = tableAggregate(key);
  const int row = engine().TableRow;
  if (!aggregate || row < 1 || aggregate->Rows.size() < static_cast<std::size_t>(row)) return {};
  return aggregate->Rows[row - 1];
}

// The rows of every column the table printed, combined in order.
Variant tableTotal(const AggregateKey& key) {
  const TableAggregate* aggregate = tableAggregate(key);
  const int columns = pageBand(btTableData) ? pageBand(btTableData)->MaxRecordCount : 0;
  if (!aggregate || aggregate->Rows.size() < static_cast<std::size_t>(columns)) return {};
  Variant total = InitialAggregateValue(key.Function);
  for (int k = 0; k < columns; ++k) total = CombineAggregate(key.Function, total, aggregate->Rows[k], k);
  return total;
}

Variant runningValue(const TbvView& view, const TbvBand& band, const AggregateKey& key) {
  // A band that collects nothing reads the none band's store, which stays empty.
  const int type = inColumnStrip(view, pageBand(btTableFooter)) ? btTableData : AggregateCollectorType(band.BandType);
  const TbvBand* data = pageBand(type);
  const RunningAggregate* found = data ? data->RunningAggregates.Find(key.RunningText(AggregateLevel(band))) : nullptr;
  return found ? found->Value : Variant();
}

}  // namespace

void ReportFunctionContext::ReportError(const std::string& message) { ReportPreparationError(message); }

bool ReportFunctionContext::RegisteringAggregates() const { return engine().AggregateBand != nullptr; }

Variant ReportFunctionContext::Count(const std::string* argument) {
  if (argument) {
    DataSet* dataSet = ResolveField(*argument).DataSet;
    if (!dataSet) {
      ReportError(msg::invalidParameterFormat("COUNT"));
      return {};
    }
    return Variant(dataSet->RecordCount());
  }
  const TbvView* view = engine().CurView;
  TbvBand* table = pageBand(btTableData);
  if (view && inColumnStrip(*view, table)) return Variant(table->ResetCount);
  const int type = engine().CurBand ? countedBandType(engine().CurBand->BandType) : -1;
  const TbvBand* counted = type < 0 ? nullptr : pageBand(type);
  if (!counted) {
    ReportError(msg::statisticInDisabledBand("COUNT"));
    return {};
  }
  if (type == btTableData) return Variant(counted->ResetCount);
  // A group footer counts the records of its own group, inner groups included;
  // the report footer every record, as its sums total every record.
  const TbvBand& band = *engine().CurBand;
  if (band.BandType == btGroupFooter || band.BandType == btReportFooter)
    return Variant(counted->LevelRecordCount[AggregateLevel(band)]);
  return Variant(counted->RecordCount);
}

Variant ReportFunctionContext::Aggregate(std::string_view function, const std::string& argument) {
  TbvView* view = engine().CurView;
  TbvBand* band = engine().CurBand;
  TbvBand* collector = engine().AggregateBand;
  if (!view || !band || (collector && collector == pageBand(btNone))) {
    ReportError(msg::statisticInDisabledBand(function));
    return {};
  }
  const AggregateKey key{std::string(function), argument, view->Name};
  if (collector) {
    registerAggregate(*collector, *view, *band, key);
    return Variant(1);
  }
  if (tableFooterTotal(*view)) return tableTotal(key);
  if (inColumnStrip(*view, pageBand(btTableData))) return tableRowValue(key);
  return runningValue(*view, *band, key);
}

}  // namespace bevaro
