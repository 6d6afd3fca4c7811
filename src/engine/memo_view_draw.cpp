#include "engine/memo_view.h"

namespace bevaro {

// Placeholders until memo drawing and text expansion are built.
void TbvMemoView::Draw(bevaro::Canvas& canvas) { (void)canvas; }

void TbvMemoView::ExpandMemo() { WorkMemo.Assign(Memo); }

}  // namespace bevaro
