#pragma once
// The data containers one run reads: a server prepares one loaded template on
// several threads at once, each run with its own data modules (its own
// database connections and cursors), which are searched by name before the
// forms and data modules registered for the whole process.

#include <string_view>
#include <vector>

namespace bevaro {

class Component;
struct DataModules;

class RunData {
 public:
  /// No containers of its own: the run reads what the registry lists.
  RunData() = default;
  /// The containers of modules, which must outlive every run given this.
  explicit RunData(const DataModules& modules);

  /// The container named name without regard to case; nullptr when none is.
  Component* Container(std::string_view name) const;

 private:
  std::vector<Component*> m_containers;
};

/// The container the calling thread's run has of its own under name; nullptr
/// outside a run, for a run without data of its own, or when it has none so named.
Component* runDataContainer(std::string_view name);

/// The container name stands for in the calling thread: the run's own first,
/// then the registered forms and data modules.
Component* findDataContainer(std::string_view name);

}  // namespace bevaro
