/*
 * Binds a report's value mappings before preparation. BeginDoc makes the report current and runs
 * its hook, then BindValues resolves each mapping whose ValueKind is 1 to a dataset and a field.
 * The first failure goes to ReportPreparationError and ends the loop. BindValues does nothing
 * while ErrorFlag is set.
 */
#include "engine/value_binding.h"

#include "data/data_set.h"
#include "engine/context.h"
#include "engine/data_source_messages.h"
#include "engine/field_reference.h"
#include "engine/prepare/preparation_error.h"
#include "engine/report.h"
#include "platform/ui_services.h"

namespace bevaro {

void BeginDoc(TbvReport& report) {
  uiServices().ProcessMessages();
  engine().CurReport = &report;
  if (report.OnBeginDoc) report.OnBeginDoc();
  BindValues(report);
}

void BindValues(TbvReport& report) {
  if (engine().ErrorFlag) return;
  // Reset first so the flag reflects only this binding; after an early error return it reflects
  // only the mappings bound so far.
  report.HasBlobFields = false;
  for (int i = 0; i < report.Values.Count(); ++i) {
    TbvValue& v = report.Values.Value(i);
    if (v.ValueKind != 1) continue;
    v.Field = nullptr;
    v.DataSet = FindDataSet(v.DataSetName);
    if (!v.DataSet) {
      engine().CurView = nullptr;
      ReportPreparationError(msg::datasetNotAssigned(v.DataSetName));
      return;
    }
    if (!v.DataSet->Active()) continue;
    v.Field = v.DataSet->FindField(v.FieldName);
    if (!v.Field) {
      engine().CurView = nullptr;
      ReportPreparationError(msg::fieldNotBound(v.DataSet->Name(), v.FieldName));
      return;
    }
    if (isBlobType(v.Field->DataType())) report.HasBlobFields = true;
  }
}

}  // namespace bevaro
