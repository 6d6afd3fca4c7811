#include "engine/prepare/prepare_copy.h"

#include <exception>
#include <string>

#include "engine/context.h"
#include "engine/prepare/report_run.h"
#include "engine/prepare/run_data.h"
#include "engine/report.h"
#include "engine/report_messages.h"
#include "platform/component.h"
#include "platform/errors.h"
#include "platform/stream.h"

namespace bevaro {

namespace {

// What the template's stored form does not hold: the component's published
// properties and its events. Not AutoLoad: the copy's template is the loaded
// one as it stands, not its file.
void copyComponent(const TbvReport& from, TbvReport& to) {
  PropertyList properties;
  from.GetProperties(properties);
  for (const auto& [name, value] : properties)
    if (name != "AutoLoad") to.SetProperty(name, value);
  // A dialog belongs to the user's thread; a copy runs wherever its caller does.
  to.ShowProgress = false;
  to.OnDataSetWork = from.OnDataSetWork;
  to.OnBeforePrint = from.OnBeforePrint;
  to.OnAfterPrint = from.OnAfterPrint;
  to.OnBeginDoc = from.OnBeginDoc;
  to.OnEndDoc = from.OnEndDoc;
  to.OnBeginPage = from.OnBeginPage;
  to.OnEndPage = from.OnEndPage;
  to.OnGetValue = from.OnGetValue;
  to.OnUserFunction = from.OnUserFunction;
  to.OnProgress = from.OnProgress;
  to.OnDrawObject = from.OnDrawObject;
  to.OnDrawedObject = from.OnDrawedObject;
}

PrepareResult failed(const std::exception& e, PrepareResult result = {}) {
  result.Status = PrepareResult::Outcome::Failed;
  result.ErrorText = e.what();
  return result;
}

}  // namespace

PrepareResult prepareCopy(const TbvReport& loaded, PageSink& sink, const RunData& data) {
  // The calling thread's engine state is the caller's again afterwards.
  const EngineContextGuard context;
  MemoryStream stored;
  try {
    loaded.SaveToStream(stored);
    // A copy with a text cut short would be another report, printed without a word said.
    if (stored.TextCut) throw Error(msg::templateTooLongToCopy);
  } catch (const std::exception& e) {
    return failed(e);
  }
  TbvReport copy;
  copyComponent(loaded, copy);
  // The run is current while the copy loads, so that its data sources bind to the run's own datasets.
  ReportRun run(copy);
  run.Data = &data;
  try {
    stored.Seek(0);
    copy.LoadFromStream(stored);
  } catch (const std::exception& e) {
    return failed(e);
  }
  copy.EMFPages.SetSink(&sink);
  const PrepareResult result = run.Prepare();
  try {
    // An output that could not take a page is the output's fault, not the
    // template's: its own message, without object, band and page.
    if (const std::exception_ptr failure = copy.EMFPages.SinkError()) std::rethrow_exception(failure);
    if (!result.Failed()) copy.EMFPages.FinishOutput();
  } catch (const std::exception& e) {
    return failed(e, result);
  }
  return result;
}

}  // namespace bevaro
