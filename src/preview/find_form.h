#pragma once
// The find dialog: the text with the history of texts found, the case and
// word options and the origin of the search.

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QRadioButton>

#include "preview/page_search.h"

namespace bevaro {

struct FindSettings;

class TFindForm : public QDialog {
  Q_OBJECT
 public:
  explicit TFindForm(QWidget* parent = nullptr);

  /// Shows the settings: options, origin, which origins are allowed, text and history.
  void Load(const FindSettings& s);
  /// Puts the dialog's values into the settings.
  void Store(FindSettings& s) const;
  /// The search the dialog asks for.
  SearchRequest Request() const;
  /// Adds the text to the history unless it is there already.
  void AddToHistory();

  QComboBox* FindText = nullptr;
  QCheckBox *FindCase = nullptr, *FindSub = nullptr;
  QRadioButton *FindFirstPage = nullptr, *FindCurrentPage = nullptr, *FindNext = nullptr, *FindPrevious = nullptr;
  QPushButton *OKBtn = nullptr, *CancelBtn = nullptr;

 protected:
  void showEvent(QShowEvent* e) override;
};

}  // namespace bevaro
