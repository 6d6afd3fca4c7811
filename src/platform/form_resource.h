#pragma once
// Form resources: a small text form that creates a form's (or data module's)
// components and sets their published properties, e.g.
//
//   object Form1: TForm
//     object bvReport1: TbvReport
//       Title = 'Vendite'
//       ModalPreview = False
//       PixelsPerInch = 96
//     end
//   end
//
// Values: integers, 'text' (quotes doubled inside, UTF-8 in the file), True or
// False, identifiers (enumerations, component names), [set, items] and {hex}
// for raw data. Components are all created before any property is set, so a
// property may name a component that comes later.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/component.h"

namespace bevaro {

/// A form or a data module: a component that holds others.
class Container : public Component {
 public:
  explicit Container(std::string className = "TForm") : m_className(std::move(className)) {}
  std::string ClassName() const override { return m_className; }

 private:
  std::string m_className;
};

using ComponentFactory = std::function<std::unique_ptr<Component>()>;
/// Makes a class creatable from form resources ("TForm" and "TDataModule" always are).
void registerComponentClass(const std::string& className, ComponentFactory create);

/// Reads a form resource, lists its root as a form (TForm) or data module
/// (TDataModule) in the registry and returns it. Throws Error naming the line
/// for a malformed text, an unknown class or an unknown property.
std::unique_ptr<Component> loadFormResource(std::string_view text);
/// Writes a component and the components it owns as a form resource.
std::string saveFormResource(const Component& root);

}  // namespace bevaro
