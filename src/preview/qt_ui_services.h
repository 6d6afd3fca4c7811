#pragma once
// The engine's user-interface services as windows: message boxes, the
// preparation's progress dialog, and letting pending events run.

#include "platform/ui_services.h"

namespace bevaro {

class QtUiServices : public UiServices {
 public:
  void MessageBox(const std::string& text, const std::string& caption, MessageIcon icon) override;
  void ProcessMessages() override;
  std::unique_ptr<ProgressDialog> CreateProgressDialog() override;
};

/// Installs the windowed services, the standard preview class and the
/// application's printer; call once the QApplication exists. The services live until the program ends.
void installQtUserInterface();

}  // namespace bevaro
