#pragma once
// What the engine needs from a user interface: message boxes, a modal progress
// dialog and letting pending events run. The GUI installs its own services; the
// headless default records what it was asked to show (tests read it) and can
// echo it to stderr (the command line).

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace bevaro {

enum class MessageIcon { Error, Warning, Information };

/// A modal progress dialog that runs its step routine from inside its own loop.
class ProgressDialog {
 public:
  virtual ~ProgressDialog() = default;
  virtual void SetCaption(const std::string& caption) = 0;
  virtual void SetLabel(const std::string& text) = 0;
  /// Position of a progress bar, 0 to 100 (dialogs without a bar ignore it).
  virtual void SetPercent(int percent) = 0;
  /// Shows the dialog and calls step once the dialog is up; returns true when
  /// it was closed with OK, false when cancelled. onCancel runs when the user cancels.
  virtual bool Execute(const std::function<void()>& step, const std::function<void()>& onCancel) = 0;
  /// Closes a showing dialog with OK (true) or cancel (false).
  virtual void Close(bool ok) = 0;
  virtual bool Visible() const = 0;
};

class UiServices {
 public:
  virtual ~UiServices() = default;
  /// Shows text (UTF-8) with caption ("Errore", "Attenzione") and icon; returns when dismissed.
  virtual void MessageBox(const std::string& text, const std::string& caption, MessageIcon icon) = 0;
  /// Lets pending events run (a cancel button may be pressed meanwhile).
  virtual void ProcessMessages() = 0;
  /// A new progress dialog.
  virtual std::unique_ptr<ProgressDialog> CreateProgressDialog() = 0;
};

/// A message box as the headless services recorded it.
struct ShownMessage {
  std::string Text;
  std::string Caption;
  MessageIcon Icon;
  bool operator==(const ShownMessage&) const = default;
};

/// Services without a screen: boxes are recorded (and echoed to stderr when asked),
/// progress dialogs run their step at once and report their labels when echoing.
class HeadlessUi : public UiServices {
 public:
  void MessageBox(const std::string& text, const std::string& caption, MessageIcon icon) override;
  void ProcessMessages() override {}
  std::unique_ptr<ProgressDialog> CreateProgressDialog() override;

  /// Echo boxes and progress labels to stderr as UTF-8.
  void SetEcho(bool on) { m_echo = on; }
  bool Echo() const { return m_echo; }
  /// The boxes shown so far; reports prepared on several threads may add to them.
  std::vector<ShownMessage> Shown() const {
    const std::lock_guard lock(m_mutex);
    return m_shown;
  }
  void ClearShown() {
    const std::lock_guard lock(m_mutex);
    m_shown.clear();
  }

 private:
  mutable std::mutex m_mutex;
  std::vector<ShownMessage> m_shown;
  bool m_echo = false;
};

/// The services in use; a HeadlessUi until a program installs others.
UiServices& uiServices();
/// The default headless services (tests read their record).
HeadlessUi& headlessUi();
/// Installs services (nullptr goes back to the headless default); the caller keeps them alive.
void setUiServices(UiServices* services);

}  // namespace bevaro
