// PLACEHOLDER until the aggregates branch lands.
#include "engine/prepare/band.h"

#include "engine/context.h"
#include "engine/prepare/preparation_error.h"
#include "engine/report.h"

namespace bevaro {

TbvBand::~TbvBand() {
  if (DataSet) DataSet->Done();
}

void TbvBand::SetDataSet(const std::string& name) {
  if (BandType == 16) return;
  TbvReport* report = engine().CurReport;
  if (!report) return;
  TbvDataset* found = nullptr;
  if (report->Owner())
    found = dynamic_cast<TbvDataset*>(report->Owner()->FindComponent(name));
  if (!found) {
    int i = report->Datasets.IndexOf(name);
    if (i >= 0) found = report->Datasets.Objects(i);
  }
  if (found) {
    auto* db = dynamic_cast<TbvDBDataSet*>(found);
    if (db) db->DisableControls = report->DisableDataSetControls;
    found->Init();
    if (db && !db->DataSetError.empty()) {
      engine().CurView = nullptr;
      ReportPreparationError(db->DataSetError);
      return;
    }
    DataSet = found;
  } else if (!name.empty()) {
    ReportPreparationError("Non \xE8 stato trovato il bvDataset: " + name);
  }
}

}  // namespace bevaro
