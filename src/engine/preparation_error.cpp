/*
 * Records only the first preparation error, building ErrorText from the message, the current
 * object when it belongs to the current band, the band caption and the template page, then marks
 * the preparing report terminated.
 */
#include "engine/preparation_error.h"

#include "engine/band.h"
#include "engine/band_view.h"
#include "engine/context.h"
#include "engine/report.h"
#include "engine/view.h"

namespace bevaro {

void ReportPreparationError(const std::string& message) {
  if (ErrorFlag) return;
  ErrorFlag = true;
  ErrorMessage = message;
  ErrorText = "Si \xE8 verificato un errore durante la fase di preparazione";
  if (!message.empty()) ErrorText += "\r" + message;
  if (CurView && CurBand && CurView->ParentBand == CurBand) ErrorText += "\rOggetto: " + CurView->Name;
  if (CurBand && CurBand->BandType < bandCaptions().size()) ErrorText += "\rBanda: " + bandCaptions()[CurBand->BandType];
  ErrorText += "\rPagina: " + std::to_string(CurTemplatePage);
  if (PreparingReport) PreparingReport->Terminated = true;
}

}  // namespace bevaro
