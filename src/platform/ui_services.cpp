/*
 * Provides the headless UiServices and the global choice between them and installed services.
 * uiServices returns the installed services when there are some, and otherwise the headless
 * singleton. Its progress dialogs run their step synchronously inside Execute and print labels
 * only while that step runs.
 */
#include "platform/ui_services.h"

#include <cstdio>

#include "platform/text.h"

namespace bevaro {

namespace {

UiServices* g_installed = nullptr;

class HeadlessProgress : public ProgressDialog {
 public:
  explicit HeadlessProgress(const HeadlessUi& ui) : m_ui(ui) {}
  void SetCaption(const std::string& caption) override { m_caption = caption; }
  void SetLabel(const std::string& text) override {
    if (m_ui.Echo() && m_visible) std::fprintf(stderr, "%s\n", toUtf8(text).c_str());
  }
  void SetPercent(int) override {}
  // The step runs at once. A Close called from within it sets the value Execute returns, and
  // onCancel never runs because nothing here can cancel.
  bool Execute(const std::function<void()>& step, const std::function<void()>&) override {
    m_visible = true;
    m_ok = true;
    if (step) step();
    m_visible = false;
    return m_ok;
  }
  void Close(bool ok) override {
    m_ok = ok;
    m_visible = false;
  }
  bool Visible() const override { return m_visible; }

 private:
  const HeadlessUi& m_ui;
  std::string m_caption;
  bool m_visible = false;
  bool m_ok = true;
};

const char* iconWord(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Error: return "errore";
    case MessageIcon::Warning: return "avviso";
    case MessageIcon::Information: return "informazione";
  }
  return "";
}

}  // namespace

void HeadlessUi::MessageBox(const std::string& text, const std::string& caption, MessageIcon icon) {
  {
    // Only the record is locked; the echo to stderr happens outside the lock.
    const std::lock_guard lock(m_mutex);
    m_shown.push_back({text, caption, icon});
  }
  if (m_echo)
    std::fprintf(stderr, "[%s, %s] %s\n", toUtf8(caption).c_str(), iconWord(icon), toUtf8(text).c_str());
}

std::unique_ptr<ProgressDialog> HeadlessUi::CreateProgressDialog() {
  return std::make_unique<HeadlessProgress>(*this);
}

HeadlessUi& headlessUi() {
  // Never deleted, so the reference each HeadlessProgress holds and any use during static
  // destruction stay valid.
  static HeadlessUi* ui = new HeadlessUi;  // outlives every static user
  return *ui;
}

UiServices& uiServices() { return g_installed ? *g_installed : headlessUi(); }

void setUiServices(UiServices* services) { g_installed = services; }

}  // namespace bevaro
