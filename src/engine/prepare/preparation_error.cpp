/*
 * Records the first preparation error in the engine context and builds its error text from the
 * message and the current object, band and template page. It then terminates the current run.
 */
#include "engine/prepare/preparation_error.h"

#include "engine/prepare/band.h"
#include "engine/prepare/run_state.h"
#include "engine/band_view.h"
#include "engine/context.h"
#include "engine/report.h"
#include "engine/view.h"

namespace bevaro {

void ReportPreparationError(const std::string& message) {
  if (engine().ErrorFlag) return;
  engine().ErrorFlag = true;
  engine().ErrorMessage = message;
  engine().ErrorText = "Si è verificato un errore durante la fase di preparazione";
  if (!message.empty()) engine().ErrorText += "\r" + message;
  // The object is named only when it belongs to the current band.
  if (engine().CurView && engine().CurBand && engine().CurView->ParentBand == engine().CurBand)
    engine().ErrorText += "\rOggetto: " + engine().CurView->Name;
  // A band type beyond the caption table leaves out the band line.
  if (engine().CurBand && engine().CurBand->BandType < bandCaptions().size())
    engine().ErrorText += "\rBanda: " + bandCaptions()[engine().CurBand->BandType];
  engine().ErrorText += "\rPagina: " + std::to_string(engine().CurTemplatePage);
  if (RunState* run = currentRun()) run->Terminated = true;
}

}  // namespace bevaro
