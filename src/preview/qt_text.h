#pragma once
// The system's UTF-8 texts as Qt strings and back, at the edge of the widgets.

#include <QString>
#include <string>
#include <string_view>

#include "platform/text.h"

namespace bevaro {

inline QString qs(std::string_view text) {
  const std::u16string u = toUtf16(text);
  return QString::fromUtf16(u.data(), static_cast<qsizetype>(u.size()));
}

inline std::string textOf(const QString& s) { return fromUtf8(s.toStdString()); }

}  // namespace bevaro
