#pragma once
// Components with an owner and a name. An owner frees the components it owns
// (last first) when it is destroyed. A component that keeps a pointer to another
// one asks for its removal notice (FreeNotification), so the pointer is dropped
// before the other component is gone.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace bevaro {

/// A published property value as a form resource holds it.
struct PropertyValue {
  enum class Kind { Integer, String, Boolean, Identifier, Binary, Set };
  Kind Type = Kind::Integer;
  std::int64_t Int = 0;
  std::string Text;                // String (UTF-8), Identifier, Binary bytes
  std::vector<std::string> Items;  // Set

  static PropertyValue integer(std::int64_t v) { return {Kind::Integer, v, {}, {}}; }
  static PropertyValue string(std::string v) { return {Kind::String, 0, std::move(v), {}}; }
  static PropertyValue boolean(bool v) { return {Kind::Boolean, v ? 1 : 0, {}, {}}; }
  static PropertyValue identifier(std::string v) { return {Kind::Identifier, 0, std::move(v), {}}; }
  static PropertyValue binary(std::string bytes) { return {Kind::Binary, 0, std::move(bytes), {}}; }
  static PropertyValue set(std::vector<std::string> items) { return {Kind::Set, 0, {}, std::move(items)}; }
  bool operator==(const PropertyValue&) const = default;
};

/// The properties a component writes into a form resource, in writing order.
using PropertyList = std::vector<std::pair<std::string, PropertyValue>>;

class Component {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  /// Sends the removal notices, then frees the owned components, last first.
  virtual ~Component();

  /// The class name a form resource stores ("TComponent" for the base).
  virtual std::string ClassName() const { return "TComponent"; }

  Component* Owner() const { return m_owner; }
  const std::string& Name() const { return m_name; }
  /// Renames; throws Error when name is not an identifier or a sibling already has it.
  void SetName(const std::string& name);

  /// Takes ownership of child and becomes its owner. Throws Error on a duplicate name.
  template <class T>
  T& InsertComponent(std::unique_ptr<T> child) {
    T& ref = *child;
    insert(std::unique_ptr<Component>(std::move(child)));
    return ref;
  }
  /// Gives up ownership of child (nullptr when this component does not own it).
  std::unique_ptr<Component> RemoveComponent(Component* child);
  /// The owned components in insertion order.
  int ComponentCount() const { return static_cast<int>(m_components.size()); }
  Component* Components(int i) const { return m_components.at(i).get(); }
  /// The owned component with that name, without regard to case, or nullptr.
  Component* FindComponent(std::string_view name) const;

  /// Asks for a Notification(other, Removing) before other is destroyed.
  void FreeNotification(Component* other);
  void RemoveFreeNotification(Component* other);

  /// Sets a published property read from a form resource; false when the class has none by that name.
  virtual bool SetProperty(const std::string& name, const PropertyValue& value);
  /// The published properties that differ from their streaming defaults, then the filer properties.
  virtual void GetProperties(PropertyList& out) const { (void)out; }

 protected:
  enum class Operation { Inserting, Removing };
  /// Told when an owned component is inserted or removed, and before a watched component is destroyed.
  virtual void Notification(Component* component, Operation operation) {
    (void)component;
    (void)operation;
  }

 private:
  void insert(std::unique_ptr<Component> child);
  void unlinkWatch(Component* other);

  Component* m_owner = nullptr;
  std::string m_name;
  std::vector<std::unique_ptr<Component>> m_components;
  std::vector<Component*> m_watchers;  // told when this one goes
  std::vector<Component*> m_watched;   // this one is told when they go
};

/// A name made of letters, digits and underscores that does not start with a digit.
bool isValidIdent(std::string_view name);

/// Owner name, ".", name; only the name when there is no owner.
std::string qualifiedName(const Component& c);

}  // namespace bevaro
