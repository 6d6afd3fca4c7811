/*
 * Keeps one process-wide preview factory guarded by a mutex. CreatePreview copies the factory
 * under the lock and calls the copy after releasing it, so a factory may itself re-register
 * without deadlocking. An empty factory yields nullptr.
 */
#include "engine/prepare/preview_class.h"

#include <mutex>

namespace bevaro {

namespace {

std::mutex g_lock;

PreviewFactory& registered() {
  static PreviewFactory factory;
  return factory;
}

}  // namespace

void SetPreviewClass(PreviewFactory factory) {
  std::lock_guard lock(g_lock);
  registered() = std::move(factory);
}

std::unique_ptr<ReportPreview> CreatePreview() {
  PreviewFactory factory;
  {
    std::lock_guard lock(g_lock);
    factory = registered();
  }
  return factory ? factory() : nullptr;
}

}  // namespace bevaro
