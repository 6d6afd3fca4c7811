#include "engine/picture_view.h"

namespace bevaro {

// Placeholder until picture drawing is built: draws nothing.
void TbvPictureView::Draw(bevaro::Canvas& canvas) { (void)canvas; }

}  // namespace bevaro
