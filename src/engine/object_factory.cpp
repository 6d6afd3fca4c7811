/*
 * Creates template objects from their kind codes and keeps the add-in registry, which gets the OLE
 * entry on first use. Built-in kinds are built at once for the current report. The add-in kind
 * searches the registry for an exact class name; the first match wins and is marked okAddIn.
 */
#include "engine/object_factory.h"

#include "engine/band_view.h"
#include "engine/context.h"
#include "engine/memo_view.h"
#include "engine/ole_view.h"
#include "engine/picture_view.h"
#include "engine/report_messages.h"
#include "engine/subreport_view.h"
#include "platform/errors.h"
#include "platform/ui_services.h"

namespace bevaro {

namespace {

std::vector<AddInEntry>& registry() {
  // Initialised once even when two threads read templates at the same time.
  static std::vector<AddInEntry> entries{oleAddInEntry()};
  return entries;
}

}  // namespace

const std::vector<AddInEntry>& AddInRegistry() { return registry(); }

void RegisterAddIn(AddInEntry entry) {
  auto& entries = registry();
  // The OLE entry counts toward the limit, so only 31 more fit. Duplicate names are accepted, but
  // CreateObject only ever reaches the earliest one.
  if (static_cast<int>(entries.size()) >= kMaxAddIns) throw Error(msg::tooManyAddIns(entry.ClassName));
  entries.push_back(std::move(entry));
}

std::unique_ptr<TbvView> CreateObject(int kind, const std::string& className) {
  switch (kind) {
    case okMemo:
      return std::make_unique<TbvMemoView>(engine().CurReport);
    case okPicture:
      return std::make_unique<TbvPictureView>(engine().CurReport);
    case okBand:
      return std::make_unique<TbvBandView>(engine().CurReport);
    case okSubReport:
      return std::make_unique<TbvSubReportView>(engine().CurReport);
    case okAddIn: break;
    default: return nullptr;
  }
  for (const auto& entry : AddInRegistry()) {
    if (entry.ClassName != className) continue;
    auto view = entry.Create(engine().CurReport);
    view->Kind = okAddIn;
    return view;
  }
  // The message is shown here, and SilentAbort then ends the load so no caller shows a second one.
  uiServices().MessageBox(msg::addInNotFound(className), msg::captionError, MessageIcon::Error);
  throw SilentAbort();
}

Font CreateRotatedFont(const Font& font) { return rotatedFont(font); }

}  // namespace bevaro
