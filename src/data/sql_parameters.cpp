/*
 * Rewrites named parameters as numbered ones in a single forward scan. Each piece of text is
 * copied as it stands, except that a ":name" outside quotes, comments and "::" becomes the number
 * of its first appearance.
 */
#include "data/sql_parameters.h"

#include <algorithm>

#include "platform/text.h"

namespace bevaro {

namespace {
// Bytes of 0x80 and above count as name characters, so a name written with UTF-8 letters stays
// whole.
bool isNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         static_cast<unsigned char>(c) >= 0x80;
}
}  // namespace

NumberedSql numberParameters(const std::string& sql) {
  NumberedSql out;
  const std::size_t n = sql.size();
  std::size_t i = 0;
  auto copyUntil = [&](std::size_t end) {
    end = std::min(end, n);
    out.Sql.append(sql, i, end - i);
    i = end;
  };
  while (i < n) {
    const char c = sql[i];
    if (c == '\'' || c == '"') {
      // Quoted text or name; a doubled quote stays inside.
      std::size_t j = i + 1;
      while (j < n && !(sql[j] == c && (j + 1 >= n || sql[j + 1] != c))) j += sql[j] == c ? 2 : 1;
      // j stops on the first quote that is not doubled; an unclosed quote copies the rest of the
      // text.
      copyUntil(j + 1);
    } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
      copyUntil(sql.find('\n', i) == std::string::npos ? n : sql.find('\n', i) + 1);
    } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
      const std::size_t end = sql.find("*/", i + 2);
      copyUntil(end == std::string::npos ? n : end + 2);
    } else if (c == ':' && i + 1 < n && sql[i + 1] == ':') {
      // The pair is copied together, so the name after a "::" cast is never read as a parameter.
      copyUntil(i + 2);
    } else if (c == ':' && i + 1 < n && isNameChar(sql[i + 1])) {
      std::size_t j = i + 1;
      while (j < n && isNameChar(sql[j])) ++j;
      const std::string name = sql.substr(i + 1, j - i - 1);
      auto known = std::find_if(out.Names.begin(), out.Names.end(),
                                [&](const std::string& k) { return sameText(k, name); });
      // Example: ":a, :b, :a" becomes "$1, $2, $1" with Names {a, b}; a name that sameText matches
      // to an earlier one takes that one's number.
      const std::size_t number = known - out.Names.begin() + 1;
      if (known == out.Names.end()) out.Names.push_back(name);
      out.Sql += "$" + std::to_string(number);
      i = j;
    } else {
      copyUntil(i + 1);
    }
  }
  return out;
}

}  // namespace bevaro
