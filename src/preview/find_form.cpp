/*
 * Builds the find dialog in a fixed pixel layout and moves its state to and from FindSettings.
 * Load fills options, origin, allowed origins, history and text; Store writes them back; Request
 * turns the current choices into a SearchRequest. The Next and Previous origins are enabled only
 * through Load. Any edit of the text disables them and moves a checked one back to the first page,
 * so a changed text always starts a fresh search.
 */
#include "preview/find_form.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "preview/form_font.h"
#include "preview/preview_texts.h"
#include "preview/qt_text.h"
#include "preview/standard_preview.h"

namespace bevaro {

TFindForm::TFindForm(QWidget* parent) : QDialog(parent) {
  setWindowTitle(qs(previewText::findCaption));
  setFixedSize(318, 167);
  useFormFont(*this);
  (new QLabel(qs(previewText::findLabel), this))->move(8, 8);
  FindText = new QComboBox(this);
  FindText->setEditable(true);
  // NoInsert keeps Enter from adding to the list; the history grows only through Load and
  // AddToHistory.
  FindText->setInsertPolicy(QComboBox::NoInsert);
  FindText->setGeometry(8, 24, 302, 21);
  auto* options = new QGroupBox(qs(previewText::findOptions), this);
  options->setGeometry(8, 48, 140, 81);
  FindCase = new QCheckBox(qs(previewText::findCase), options);
  FindCase->move(8, 16);
  FindSub = new QCheckBox(qs(previewText::findSub), options);
  FindSub->move(8, 36);
  FindSub->setChecked(true);
  auto* origin = new QGroupBox(qs(previewText::findOrigin), this);
  origin->setGeometry(152, 48, 156, 81);
  FindFirstPage = new QRadioButton(qs(previewText::findFirstPage), origin);
  FindCurrentPage = new QRadioButton(qs(previewText::findCurrentPage), origin);
  FindNext = new QRadioButton(qs(previewText::findNext), origin);
  FindPrevious = new QRadioButton(qs(previewText::findPrevious), origin);
  int y = 14;
  // The four radio buttons share one group box, so Qt keeps them mutually exclusive; they stack 16
  // pixels apart from y 14.
  for (QRadioButton* b : {FindFirstPage, FindCurrentPage, FindNext, FindPrevious}) {
    b->move(8, y);
    y += 16;
  }
  FindFirstPage->setChecked(true);
  // Disabled until Load passes settings that allow continuing a search.
  FindNext->setEnabled(false);
  FindPrevious->setEnabled(false);
  OKBtn = new QPushButton(qs(previewText::ok), this);
  OKBtn->setGeometry(154, 136, 75, 25);
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton(qs(previewText::cancel), this);
  CancelBtn->setGeometry(234, 136, 75, 25);
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  // A new text cannot continue an old search.
  connect(FindText, &QComboBox::editTextChanged, this, [this] {
    // A disabled origin must not stay chosen, so the choice falls back to the first page.
    if (FindNext->isChecked() || FindPrevious->isChecked()) FindFirstPage->setChecked(true);
    FindNext->setEnabled(false);
    FindPrevious->setEnabled(false);
  });
}

void TFindForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Focus goes to the text on every show, so typing replaces the search at once.
  FindText->setFocus();
}

void TFindForm::Load(const FindSettings& s) {
  FindCase->setChecked(s.MatchCase);
  FindSub->setChecked(s.PartOfWord);
  // Items are appended to whatever the list already holds.
  for (const std::string& t : s.History) FindText->addItem(qs(t));
  FindText->setEditText(qs(s.Text));
  // After the text, whose change would disable them again.
  FindNext->setEnabled(s.NextAllowed);
  FindPrevious->setEnabled(s.PreviousAllowed);
  QRadioButton* origins[] = {FindFirstPage, FindCurrentPage, FindNext, FindPrevious};
  // An Origin outside 0..3 falls back to the first page; 0..3 map to first page, current page,
  // next and previous.
  origins[s.Origin >= 0 && s.Origin <= 3 ? s.Origin : 0]->setChecked(true);
}

void TFindForm::Store(FindSettings& s) const {
  s.MatchCase = FindCase->isChecked();
  s.PartOfWord = FindSub->isChecked();
  // Origin 3 is stored whenever none of the first three buttons is checked.
  s.Origin = FindFirstPage->isChecked() ? 0 : FindCurrentPage->isChecked() ? 1 : FindNext->isChecked() ? 2 : 3;
  // The enabled states are kept so the next Load restores whether the search can continue.
  s.NextAllowed = FindNext->isEnabled();
  s.PreviousAllowed = FindPrevious->isEnabled();
  s.Text = textOf(FindText->currentText());
  s.History.clear();
  for (int i = 0; i < FindText->count(); ++i) s.History.push_back(textOf(FindText->itemText(i)));
}

SearchRequest TFindForm::Request() const {
  SearchRequest r;
  r.SearchText = textOf(FindText->currentText());
  r.MatchCase = FindCase->isChecked();
  r.PartOfWord = FindSub->isChecked();
  r.SearchNext = FindNext->isChecked();
  r.SearchPrevious = FindPrevious->isChecked();
  // With none of the three flags set, the search starts at the first page.
  r.FromCurrentPage = FindCurrentPage->isChecked();
  return r;
}

void TFindForm::AddToHistory() {
  const QString t = FindText->currentText();
  // The match is exact and case-sensitive, so "Abc" and "abc" are both kept.
  if (FindText->findText(t, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0) {
    // addItem can make the first item current and change the edit text; setEditText restores the
    // typed text. The blocker keeps both changes from disabling Next and Previous.
    const QSignalBlocker quiet(FindText);
    FindText->addItem(t);
    FindText->setEditText(t);
  }
}

}  // namespace bevaro
