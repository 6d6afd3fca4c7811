#include "engine/report.h"

namespace bevaro {

// Placeholder until name resolution is built: every name is unknown.
void TbvReport::ResolveIdentifier(const std::string& Name, const StringList* Params, Variant& Value) {
  (void)Name;
  (void)Params;
  (void)Value;
}

}  // namespace bevaro
