#pragma once
// Objects created by kind code while a template is read, and the registry
// through which further object classes (add-ins) become loadable.

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graphics/bitmap.h"
#include "graphics/font.h"

namespace bevaro {

class TbvReport;
class TbvView;

/// Ends a template load after its message was already shown (no second message of its own).
class SilentAbort : public std::exception {
 public:
  const char* what() const noexcept override { return "Operazione interrotta"; }
};

struct AddInEntry {
  std::string ClassName;  // compared exactly when a template names it
  std::function<std::unique_ptr<TbvView>(TbvReport*)> Create;
  std::shared_ptr<const Bitmap> ButtonBitmap;  // a design surface's toolbar button
  std::string Hint;
  std::function<void(TbvView&)> ShowEditor;  // opened by a design surface; none here
};

constexpr int kMaxAddIns = 32;

/// The registered add-in classes in registration order (the OLE object is always there).
const std::vector<AddInEntry>& AddInRegistry();
/// Appends an entry. Throws Error beyond 32 entries: the table has no room for more.
void RegisterAddIn(AddInEntry entry);

/// A new object of the kind for the current report: 0 memo, 1 picture, 2 band,
/// 3 subreport, 10 the registered add-in className (with Kind 10). Other kinds
/// give nullptr. An unregistered add-in shows its message box and throws SilentAbort.
std::unique_ptr<TbvView> CreateObject(int kind, const std::string& className);

/// The font turned by 90 degrees, for text running upwards.
Font CreateRotatedFont(const Font& font);

}  // namespace bevaro
