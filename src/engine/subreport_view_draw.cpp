#include "engine/subreport_view.h"

namespace bevaro {

// Placeholder until subreport drawing is built: draws nothing.
void TbvSubReportView::Draw(bevaro::Canvas& canvas) { (void)canvas; }

}  // namespace bevaro
