#include "engine/ole_view.h"

namespace bevaro {

// Placeholder until OLE drawing is built: draws nothing.
void TbvOLEView::Draw(bevaro::Canvas& canvas) { (void)canvas; }

}  // namespace bevaro
