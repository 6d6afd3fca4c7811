#include "engine/context.h"

namespace bevaro {

EngineContext& engine() {
  // Each thread prepares its own report with its own state.
  thread_local EngineContext context;
  return context;
}

}  // namespace bevaro
