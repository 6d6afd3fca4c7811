#include "engine/prepare/aggregates.h"

#include <algorithm>
#include <memory>

#include "engine/band_view.h"
#include "engine/context.h"
#include "engine/pages.h"
#include "engine/prepare/band.h"
#include "engine/prepare/band_types.h"
#include "engine/prepare/page_run.h"
#include "engine/report.h"
#include "expr/expr.h"

namespace bevaro {

namespace {

constexpr double kInitialMinimum = 1e200;
constexpr std::uint8_t kAllLevels = 255;

// An argument is evaluated as part of the object that wrote it, so its field
// names resolve in that object's band whatever was drawn last. An empty text
// adds nothing rather than failing the arithmetic.
Variant argumentValue(std::string_view argument, TbvView* caller) {
  TbvView* const drawn = engine().CurView;
  struct CurrentViewScope {
    TbvView* Restore;
    ~CurrentViewScope() { engine().CurView = Restore; }
  } scope{drawn};
  if (caller) engine().CurView = caller;
  Variant value;
  EvaluateExpression(argument, value);
  if (value.isString() && value.asString().empty()) return Variant(0);
  return value;
}

void accumulateRunning(TbvBand& band) {
  const std::string* previous = nullptr;
  Variant value;
  for (int i = 0; i < band.RunningAggregates.Count(); ++i) {
    RunningAggregate& aggregate = band.RunningAggregates.Objects(i);
    const AggregateKey& key = aggregate.Key;
    // Several objects summing one field evaluate it once.
    if (!previous || key.Argument != *previous) value = argumentValue(key.Argument, aggregate.Caller);
    previous = &key.Argument;
    aggregate.Value = CombineAggregate(key.Function, aggregate.Value, value, band.LevelRecordCount[aggregate.Level]);
  }
}

// Table rows grow while a master record prints its table, so only then.
bool masterRecordPrinting() {
  const TbvBand* current = engine().CurBand;
  const TbvBand* master = engine().CurPage ? engine().CurPage->Bands[btMasterData] : nullptr;
  return current && current->BandType == btMasterData && master && master->DataSet && !master->DataSet->Eof();
}

// Row RecordCount of each table aggregate takes one more table run; the mean
// runs over the ResetCount runs so far, this one included.
void accumulateTable(TbvBand& band) {
  for (int i = 0; i < band.TableAggregates.Count(); ++i) {
    TableAggregate& aggregate = band.TableAggregates.Objects(i);
    const AggregateKey& key = aggregate.Key;
    auto& rows = aggregate.Rows;
    if (rows.size() < static_cast<std::size_t>(band.RecordCount))
      rows.resize(band.RecordCount, InitialAggregateValue(key.Function));
    Variant& row = rows[band.RecordCount - 1];
    const Variant value = argumentValue(key.Argument, aggregate.Caller);
    row = CombineAggregate(key.Function, row, value, std::max(band.ResetCount - 1, 0));
  }
}

// The data band object the handler hears about: the first of the report whose
// data source and type are the band's, else the band's own object.
const TbvView* notifiedBandObject(const TbvReport& report, const TbvBand& band) {
  for (int p = 0; p < report.Pages.Count(); ++p)
    for (const auto& object : report.Pages.Pages(p).Objects) {
      const auto* bandObject = dynamic_cast<const TbvBandView*>(object.get());
      if (bandObject && bandObject->IsDataBand() && bandObject->BandType() == band.BandType &&
          bandObject->DataSetName() == band.DataSet->Name())
        return bandObject;
    }
  return band.View;
}

}  // namespace

std::string AggregateKey::TableText() const {
  return Function + "(" + Argument + ")" + ObjectName + static_cast<char>(ObjectName.size());
}

std::string AggregateKey::RunningText(std::uint8_t level) const { return TableText() + static_cast<char>(level); }

Variant InitialAggregateValue(std::string_view function) {
  if (function == "SUM" || function == "AVG") return Variant(0);
  if (function == "MIN") return Variant(kInitialMinimum);
  if (function == "MAX") return Variant(-kInitialMinimum);
  return {};
}

Variant CombineAggregate(std::string_view function, const Variant& aggregate, const Variant& value, int count) {
  if (function == "SUM") return applyOperator(VarOp::Add, aggregate, value);
  if (function == "AVG") {
    const Variant total = applyOperator(VarOp::Add, applyOperator(VarOp::Mul, aggregate, Variant(count)), value);
    return applyOperator(VarOp::Div, total, Variant(count + 1));
  }
  if (function == "MIN") return applyOperator(VarOp::Lt, value, aggregate).asBoolean() ? value : aggregate;
  if (function == "MAX") return applyOperator(VarOp::Gt, value, aggregate).asBoolean() ? value : aggregate;
  return aggregate;
}

int AggregateCollectorType(int bandType) {
  return bandType >= 0 && bandType < kBandTypeCount ? kBandTypes[bandType].Collector : btNone;
}

std::uint8_t AggregateLevel(const TbvBand& band) {
  return band.BandType == btReportFooter ? kAllLevels : band.GroupLevel;
}

void ResetAggregates(TbvBand& band, std::uint8_t level) {
  if (engine().FirstPass) return;
  for (int i = 0; i < band.RunningAggregates.Count(); ++i) {
    RunningAggregate& aggregate = band.RunningAggregates.Objects(i);
    if (aggregate.Level <= level) aggregate.Value = InitialAggregateValue(aggregate.Key.Function);
  }
  band.RecordCount = 0;
  std::fill_n(band.LevelRecordCount.begin(), level + 1, 0);
  ++band.ResetCount;
}

void AccumulateAggregates(TbvBand& band) {
  if (engine().FirstPass) return;
  if (band.DataSet && band.DataSet->Eof()) return;
  accumulateRunning(band);
  ++band.RecordCount;
  for (int& count : band.LevelRecordCount) ++count;
  if (masterRecordPrinting()) accumulateTable(band);
  band.MaxRecordCount = std::max(band.MaxRecordCount, band.RecordCount);
}

void StartAggregates(TbvBand& band) {
  // A data source that starts starts every group: an outer group's aggregate
  // must not carry what an earlier run left, nor its registration value.
  ResetAggregates(band, kAllLevels);
  AccumulateAggregates(band);
}

void DataSetWork(TbvBand& band, TbvDataSetOperation operation) {
  TbvReport* report = engine().CurReport;
  if (!report || !band.DataSet || !report->OnDataSetWork) return;
  const TbvView* bandObject = notifiedBandObject(*report, band);
  auto* database = dynamic_cast<TbvDBDataSet*>(band.DataSet);
  int recordCount = band.DataSet->RangeEndCount;
  report->OnDataSetWork(bandObject ? bandObject->Name : std::string(), database ? database->DataSetComponent() : nullptr,
                        recordCount, operation);
  band.DataSet->RangeEndCount = recordCount;
}

}  // namespace bevaro
