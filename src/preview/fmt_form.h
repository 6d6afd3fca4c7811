#pragma once
// The display format dialog: a kind, one of its sample formats or a custom
// pattern, and for the standard number formats the decimals and the decimal
// separator. It edits a format code and a pattern; it applies nothing itself.

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <cstdint>

namespace bevaro {

class TFmtForm : public QDialog {
  Q_OBJECT
 public:
  explicit TFmtForm(QWidget* parent = nullptr);

  /// Fills the lists from Format and shows the panels its kind and sample ask for
  /// (what the form does when it becomes active; the custom pattern stays).
  void Activate();

  std::int32_t Format = 0;  // the code being edited

  QComboBox *ComboBox1 = nullptr, *ComboBox2 = nullptr;
  QWidget *Panel1 = nullptr, *Panel2 = nullptr;
  QLineEdit *Edit3 = nullptr, *SplEdit = nullptr, *Edit1 = nullptr;
  QPushButton *Button1 = nullptr, *Button2 = nullptr;

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void fillSamples(int kind);
  void applyPanelRules();
  void setField(int shift, int value);
};

}  // namespace bevaro
