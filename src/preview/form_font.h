#pragma once
// The forms are laid out in pixels for an 8-point dialog font, so they use one.

#include <QFont>
#include <QWidget>

namespace bevaro {

inline void useFormFont(QWidget& form) {
  QFont f = form.font();
  f.setPointSize(8);
  form.setFont(f);
}

}  // namespace bevaro
