/*
 * Keeps two lists of raw component pointers, forms and data modules, behind one mutex and looks
 * them up by name. Adding a component twice keeps one entry, and Forget removes a pointer from
 * both lists. Every reader takes the lock, and the list getters return copies.
 */
#include "platform/registry.h"

#include <algorithm>

#include "platform/component.h"
#include "platform/text.h"

namespace bevaro {

namespace {
// Returns the first match in list order, with names compared by sameText.
Component* findNamed(const std::vector<Component*>& list, std::string_view name) {
  for (Component* c : list)
    if (sameText(c->Name(), name)) return c;
  return nullptr;
}
// Adding the same component twice leaves one entry, at its first place.
void addOnce(std::vector<Component*>& list, Component& c) {
  if (std::find(list.begin(), list.end(), &c) == list.end()) list.push_back(&c);
}
}  // namespace

void Registry::AddForm(Component& form) {
  std::lock_guard lock(m_lock);
  addOnce(m_forms, form);
}

void Registry::AddDataModule(Component& module) {
  std::lock_guard lock(m_lock);
  addOnce(m_dataModules, module);
}

std::vector<Component*> Registry::Forms() const {
  std::lock_guard lock(m_lock);
  return m_forms;
}

std::vector<Component*> Registry::DataModules() const {
  std::lock_guard lock(m_lock);
  return m_dataModules;
}

void Registry::Forget(Component* c) {
  std::lock_guard lock(m_lock);
  m_forms.erase(std::remove(m_forms.begin(), m_forms.end(), c), m_forms.end());
  m_dataModules.erase(std::remove(m_dataModules.begin(), m_dataModules.end(), c), m_dataModules.end());
}

bool Registry::IsDataModule(const Component* c) const {
  std::lock_guard lock(m_lock);
  return std::find(m_dataModules.begin(), m_dataModules.end(), c) != m_dataModules.end();
}

// An empty name returns null without locking or searching; a form wins over a data module of the
// same name.
Component* Registry::FindGlobalComponent(std::string_view name) const {
  if (name.empty()) return nullptr;
  std::lock_guard lock(m_lock);
  if (Component* f = findNamed(m_forms, name)) return f;
  return findNamed(m_dataModules, name);
}

Registry& registry() {
  // Never destroyed: components held in static storage may go after it.
  static Registry* instance = new Registry;
  return *instance;
}

Component* FindGlobalComponent(std::string_view name) { return registry().FindGlobalComponent(name); }

}  // namespace bevaro
