/*
 * Keeps an ownership tree of named components and two-way watch links between them. Inserting and
 * removing move ownership and tell the owner through Notification. Destruction tells watchers,
 * unlinks from watched components, frees owned children last first, then leaves its owner. Names
 * are identifiers unique among siblings, compared without regard to case.
 */
#include "platform/component.h"

#include <algorithm>

#include "platform/errors.h"
#include "platform/registry.h"
#include "platform/text.h"

namespace bevaro {

namespace {
void erase(std::vector<Component*>& v, Component* c) { v.erase(std::remove(v.begin(), v.end(), c), v.end()); }
}  // namespace

// For example "_a1" passes, "1a" and "a-b" fail.
bool isValidIdent(std::string_view name) {
  if (name.empty()) return false;
  auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  if (!letter(name[0])) return false;
  return std::all_of(name.begin(), name.end(), [&](char c) { return letter(c) || (c >= '0' && c <= '9'); });
}

std::string qualifiedName(const Component& c) {
  return c.Owner() ? c.Owner()->Name() + "." + c.Name() : c.Name();
}

Component::~Component() {
  registry().Forget(this);
  // Copy first: a watcher may stop watching while it is told.
  auto watchers = m_watchers;
  for (Component* w : watchers) {
    // The link is undone before the notice, so the watcher no longer lists this component when
    // told.
    erase(w->m_watched, this);
    w->Notification(this, Operation::Removing);
  }
  for (Component* w : m_watched) erase(w->m_watchers, this);
  while (!m_components.empty()) {
    std::unique_ptr<Component> last = std::move(m_components.back());
    m_components.pop_back();
    // With no owner, the child's own destructor skips the owner branch and sends no notice to this
    // half-destroyed component.
    last->m_owner = nullptr;
    last.reset();
  }
  if (m_owner) {
    auto& siblings = m_owner->m_components;
    for (auto& s : siblings)
      if (s.get() == this) s.release();
    siblings.erase(std::remove(siblings.begin(), siblings.end(), nullptr), siblings.end());
    m_owner->Notification(this, Operation::Removing);
  }
}

void Component::SetName(const std::string& name) {
  if (name == m_name) return;
  // An empty name is allowed and skips the duplicate check.
  if (!name.empty() && !isValidIdent(name)) throw Error("\"" + name + "\" non è un nome di componente valido");
  if (m_owner && !name.empty()) {
    Component* other = m_owner->FindComponent(name);
    if (other && other != this) throw Error("Esiste già un componente di nome " + name);
  }
  m_name = name;
}

void Component::insert(std::unique_ptr<Component> child) {
  if (!child->m_name.empty() && FindComponent(child->m_name))
    throw Error("Esiste già un componente di nome " + child->m_name);
  if (child->m_owner) child->m_owner->RemoveComponent(child.get()).release();
  child->m_owner = this;
  Component* raw = child.get();
  m_components.push_back(std::move(child));
  // Told after the push, so the owner already finds the child among its components.
  Notification(raw, Operation::Inserting);
}

std::unique_ptr<Component> Component::RemoveComponent(Component* child) {
  auto it = std::find_if(m_components.begin(), m_components.end(),
                         [&](const auto& c) { return c.get() == child; });
  if (it == m_components.end()) return nullptr;
  std::unique_ptr<Component> out = std::move(*it);
  m_components.erase(it);
  // Cleared before the notice, so the owner is told about a component that no longer names it as
  // owner.
  out->m_owner = nullptr;
  Notification(child, Operation::Removing);
  return out;
}

Component* Component::FindComponent(std::string_view name) const {
  // Unnamed components are never found, so any number of them may share an owner.
  if (name.empty()) return nullptr;
  for (const auto& c : m_components)
    if (sameText(c->m_name, name)) return c.get();
  return nullptr;
}

void Component::FreeNotification(Component* other) {
  // Null, self and repeated requests are ignored, so each link appears once on both sides.
  if (!other || other == this) return;
  if (std::find(other->m_watchers.begin(), other->m_watchers.end(), this) != other->m_watchers.end()) return;
  other->m_watchers.push_back(this);
  m_watched.push_back(other);
}

void Component::RemoveFreeNotification(Component* other) {
  if (!other) return;
  erase(other->m_watchers, this);
  erase(m_watched, other);
}

bool Component::SetProperty(const std::string& name, const PropertyValue& value) {
  // A Name given as any other kind returns false like an unknown property.
  if (name == "Name" && value.Type == PropertyValue::Kind::String) {
    SetName(value.Text);
    return true;
  }
  return false;
}

}  // namespace bevaro
