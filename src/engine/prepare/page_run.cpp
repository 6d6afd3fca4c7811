/*
 * PageRun's destructor is defined here, where TbvBand is complete, as its unique_ptr members need.
 */
#include "engine/prepare/page_run.h"

#include "engine/prepare/band.h"

namespace bevaro {

PageRun::PageRun(TbvPage& page) : Template(page) {}

PageRun::~PageRun() = default;

}  // namespace bevaro
