/*
 * Finds the data source a run-time band names and ties that source's lifetime to the band.
 * SetDataSet looks the name up, initialises the source and binds it only once it has opened
 * without error. The destructor closes the bound source again, and each step is followed by the
 * matching DataSetWork notification.
 */
#include "engine/prepare/band.h"

#include <exception>

#include "engine/band_view.h"
#include "engine/context.h"
#include "engine/data_sources.h"
#include "engine/draw_messages.h"
#include "engine/prepare/aggregates.h"
#include "engine/prepare/preparation_error.h"
#include "engine/report.h"
#include "engine/report_messages.h"
#include "platform/errors.h"

namespace bevaro {

TbvDataset* dataSourceNamed(const TbvReport& report, const std::string& name) {
  // A component of that name on the report's owner wins over the report's own datasets; one that
  // is no TbvDataset throws rather than falling through.
  if (Component* c = report.Owner() ? report.Owner()->FindComponent(name) : nullptr) {
    auto* source = dynamic_cast<TbvDataset*>(c);
    if (!source) throw Error(msg::invalidTypecast(c->Name()));
    return source;
  }
  const int i = report.Datasets.IndexOf(name);
  return i < 0 ? nullptr : report.Datasets.Objects(i);
}

TbvBand::TbvBand(std::uint8_t bandType, PageRun* page) : Page(page), BandType(bandType) {
  RunningAggregates.SetSorted(true);
}

TbvBand::~TbvBand() {
  if (!DataSet) return;
  // The host's handler may throw; a band being freed reports it instead.
  try {
    DataSet->Done();
    DataSetWork(*this, opDone);
  } catch (const std::exception& e) {
    ReportPreparationError(msg::errorPrefix + e.what());
  }
}

void TbvBand::SetDataSet(const std::string& name) {
  if (BandType == btGroupHeader || name.empty()) return;
  TbvReport* report = engine().CurReport;
  TbvDataset* source = report ? dataSourceNamed(*report, name) : nullptr;
  if (!source) {
    ReportPreparationError(msg::datasetNotFound(name));
    return;
  }
  auto* database = dynamic_cast<TbvDBDataSet*>(source);
  if (database) database->DisableControls = report->DisableDataSetControls;
  source->Init();
  if (database && !database->DataSetError.empty()) {
    engine().CurView = nullptr;
    ReportPreparationError(database->DataSetError);
    return;
  }
  // Bound only after the open check, so the destructor never calls Done on a source that failed to
  // open.
  DataSet = source;
  DataSetWork(*this, opInit);
}

}  // namespace bevaro
