/*
 * Finds data containers by name for the calling thread's run. A RunData holds pointers to its
 * modules' containers without owning them, and lookups try those before the global registry.
 */
#include "engine/prepare/run_data.h"

#include "data/data_module.h"
#include "engine/prepare/run_state.h"
#include "platform/component.h"
#include "platform/registry.h"
#include "platform/text.h"

namespace bevaro {

RunData::RunData(const DataModules& modules) {
  for (const auto& module : modules.Modules) m_containers.push_back(module.get());
}

Component* RunData::Container(std::string_view name) const {
  // The first case-insensitive match in module order wins, so a duplicated name resolves to the
  // earliest module.
  for (Component* c : m_containers)
    if (sameText(c->Name(), name)) return c;
  return nullptr;
}

Component* runDataContainer(std::string_view name) {
  const RunState* run = currentRun();
  // Yields nullptr when there is no run or the run has no Data, which lets findDataContainer fall
  // back to the registry.
  return run && run->Data ? run->Data->Container(name) : nullptr;
}

Component* findDataContainer(std::string_view name) {
  if (Component* own = runDataContainer(name)) return own;
  return FindGlobalComponent(name);
}

}  // namespace bevaro
