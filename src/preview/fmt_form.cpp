/*
 * Edits a 32-bit format code packed as four 8-bit fields: kind in bits 24–31, sample in 16–23,
 * decimals in 8–15 and separator in 0–7. Each user action on the combos and edits writes its own
 * field at once through setField. Activate runs on each show the program requests and reads Format
 * back into the widgets; applyPanelRules then shows Panel2 for the custom sample, or Panel1 for a
 * number kind with a standard sample. The caller sets Format before showing the dialog and reads
 * Format and Edit1 after it is accepted.
 */
#include "preview/fmt_form.h"

#include <QGroupBox>
#include <QLabel>
#include <QShowEvent>
#include <QTimer>

#include "engine/report_messages.h"
#include "expr/format_value.h"
#include "platform/convert.h"
#include "platform/errors.h"
#include "platform/ui_services.h"
#include "preview/form_font.h"
#include "preview/preview_texts.h"
#include "preview/qt_text.h"

namespace bevaro {

namespace {

// The shift is done on the unsigned value so the kind byte is never sign-extended; e.g. code
// 0x01020304 gives 1 at shift 24, 2 at 16, 3 at 8 and 4 at 0.
int field(std::int32_t code, int shift) { return (static_cast<std::uint32_t>(code) >> shift) & 0xFF; }

constexpr int kKindShift = 24, kSubShift = 16, kDecimalsShift = 8, kSeparatorShift = 0;

// A separator byte of 0 is shown as an empty field.
QString separatorShown(int separator) {
  return separator ? qs(separatorText(static_cast<char>(separator))) : QString();
}

}  // namespace

TFmtForm::TFmtForm(QWidget* parent) : QDialog(parent) {
  setWindowTitle(qs(previewText::fmtCaption));
  setFixedSize(280, 135);
  useFormFont(*this);
  auto* group = new QGroupBox(qs(previewText::fmtGroup), this);
  group->setGeometry(6, 9, 268, 88);
  ComboBox1 = new QComboBox(group);
  ComboBox1->setGeometry(12, 20, 101, 21);
  ComboBox2 = new QComboBox(group);
  ComboBox2->setGeometry(124, 20, 129, 21);

  Panel1 = new QWidget(group);
  Panel1->setGeometry(8, 52, 249, 33);
  (new QLabel(qs(previewText::fmtDecimals), Panel1))->move(0, 8);
  Edit3 = new QLineEdit("0", Panel1);
  Edit3->setGeometry(68, 4, 25, 21);
  (new QLabel(qs(previewText::fmtSeparator), Panel1))->move(116, 8);
  SplEdit = new QLineEdit(Panel1);
  SplEdit->setGeometry(220, 4, 25, 21);
  SplEdit->setMaxLength(1);
  SplEdit->installEventFilter(this);
  Panel1->hide();

  Panel2 = new QWidget(group);
  Panel2->setGeometry(8, 52, 249, 33);
  (new QLabel(qs(previewText::fmtPattern), Panel2))->move(60, 8);
  Edit1 = new QLineEdit(Panel2);
  Edit1->setGeometry(116, 4, 129, 21);
  Panel2->hide();

  Button1 = new QPushButton(qs(previewText::ok), this);
  Button1->setGeometry(120, 104, 75, 25);
  Button1->setDefault(true);
  Button2 = new QPushButton(qs(previewText::cancel), this);
  Button2->setGeometry(200, 104, 75, 25);
  connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

  // activated fires only on a user's choice, not on Activate's setCurrentIndex. A new kind resets
  // the sample to 0 and clears the custom pattern.
  connect(ComboBox1, &QComboBox::activated, this, [this](int kind) {
    setField(kKindShift, kind);
    fillSamples(kind);
    ComboBox2->setCurrentIndex(0);
    setField(kSubShift, 0);
    applyPanelRules();
    Edit1->clear();
  });
  connect(ComboBox2, &QComboBox::activated, this, [this](int sub) {
    setField(kSubShift, sub);
    applyPanelRules();
  });
  // Text that does not parse shows the error and leaves the decimals field unchanged; a negative
  // count is not taken either.
  connect(Edit3, &QLineEdit::textEdited, this, [this](const QString& text) {
    std::int64_t decimals = 0;
    try {
      decimals = StrToInt(textOf(text));
    } catch (const Error& e) {
      uiServices().MessageBox(e.what(), msg::captionError, MessageIcon::Error);
      return;
    }
    // The field has 8 bits: a larger count is not taken, the code stays whole.
    if (decimals >= 0 && decimals <= 255) setField(kDecimalsShift, decimals);
  });
  connect(SplEdit, &QLineEdit::textEdited, this, [this](const QString& text) {
    const std::string typed = textOf(text);
    // Clearing the field stores a comma as the separator, but the edit stays empty.
    if (typed.empty()) {
      setField(kSeparatorShift, ',');
      return;
    }
    // A character the code cannot keep is not taken, so the code never holds part of one.
    const std::optional<char> byte = separatorByte(typed);
    // The edit is put back to the text of the separator already stored.
    if (!byte) {
      SplEdit->setText(separatorShown(field(Format, kSeparatorShift)));
      return;
    }
    setField(kSeparatorShift, static_cast<unsigned char>(*byte));
  });
}

// Clears the byte at shift, then writes the low 8 bits of value; e.g. Format 0x01020304 with
// setField(8, 10) becomes 0x01020A04.
void TFmtForm::setField(int shift, int value) {
  const std::uint32_t mask = 0xFFu << shift;
  Format = static_cast<std::int32_t>((static_cast<std::uint32_t>(Format) & ~mask) |
                                     ((static_cast<std::uint32_t>(value) & 0xFFu) << shift));
}

void TFmtForm::fillSamples(int kind) {
  ComboBox2->clear();
  // A kind outside FormatSamples leaves the sample list empty; empty sample names are skipped.
  if (kind < 0 || kind >= static_cast<int>(FormatSamples.size())) return;
  for (std::string_view s : FormatSamples[kind])
    if (!s.empty()) ComboBox2->addItem(qs(s));
}

void TFmtForm::applyPanelRules() {
  Panel2->setVisible(ComboBox2->currentIndex() == kCustomFormat);
  // isVisibleTo(this) is used so that the rule holds even before the dialog itself is on screen.
  const bool numbers = ComboBox1->currentIndex() == fkNumber && !Panel2->isVisibleTo(this);
  // The edits are refilled from the code only when Panel1 is about to appear, so a panel already
  // open keeps what the user typed.
  if (numbers && !Panel1->isVisibleTo(this)) {
    Edit3->setText(QString::number(field(Format, kDecimalsShift)));
    SplEdit->setText(separatorShown(field(Format, kSeparatorShift)));
  }
  Panel1->setVisible(numbers);
}

void TFmtForm::Activate() {
  Panel1->hide();
  Panel2->hide();
  ComboBox1->clear();
  for (std::string_view k : FormatKindNames) ComboBox1->addItem(qs(k));
  // Only the low 4 bits of the kind byte choose the list entry.
  const int kind = field(Format, kKindShift) & 0x0F;
  ComboBox1->setCurrentIndex(kind);
  fillSamples(kind);
  ComboBox2->setCurrentIndex(field(Format, kSubShift));
  applyPanelRules();
}

void TFmtForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Spontaneous show events come from the window system, e.g. on restore, so Activate runs only
  // when the program shows the dialog and does not overwrite edits in progress.
  if (!e->spontaneous()) Activate();
}

bool TFmtForm::eventFilter(QObject* watched, QEvent* e) {
  // selectAll is deferred by a zero timer so it runs after the line edit has handled the focus
  // change and any click that placed the cursor.
  if (watched == SplEdit && e->type() == QEvent::FocusIn) QTimer::singleShot(0, SplEdit, &QLineEdit::selectAll);
  return QDialog::eventFilter(watched, e);
}

}  // namespace bevaro
