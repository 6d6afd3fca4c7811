#pragma once
// The forms and data modules of the running program, found by name: what the
// engine uses to resolve "Form1.Table1" and the containers of value mappings.
// A component leaves the registry when it is destroyed.

#include <mutex>
#include <string_view>
#include <vector>

namespace bevaro {

class Component;

class Registry {
 public:
  /// Lists a form (in creation order, like the screen's form list).
  void AddForm(Component& form);
  /// Lists a data module.
  void AddDataModule(Component& module);
  /// Drops a component from both lists; called by every component's destructor.
  void Forget(Component* c);

  /// Copies, so a caller walks them while other threads register and forget.
  std::vector<Component*> Forms() const;
  std::vector<Component*> DataModules() const;
  bool IsDataModule(const Component* c) const;

  /// The first form, else the first data module, whose name equals name without regard to case.
  Component* FindGlobalComponent(std::string_view name) const;

 private:
  mutable std::mutex m_lock;  // reports are prepared on several threads at once
  std::vector<Component*> m_forms;
  std::vector<Component*> m_dataModules;
};

/// The one registry of the process.
Registry& registry();

/// Shorthand for registry().FindGlobalComponent(name).
Component* FindGlobalComponent(std::string_view name);

}  // namespace bevaro
