#pragma once
// The system's CP1252 texts as Qt strings and back, at the edge of the widgets.

#include <QString>
#include <string>
#include <string_view>

#include "platform/text.h"

namespace bevaro {

inline QString qs(std::string_view cp1252) {
  const std::u16string u = toUtf16(cp1252);
  return QString::fromUtf16(u.data(), static_cast<qsizetype>(u.size()));
}

inline std::string cp1252Of(const QString& s) { return fromUtf8(s.toStdString()); }

}  // namespace bevaro
