#include "engine/prepare/emf_pages.h"

#include "graphics/canvas.h"

namespace bevaro {

TbvEMFPages::~TbvEMFPages() = default;

void TbvEMFPages::Clear() { m_pages.clear(); }

}  // namespace bevaro
