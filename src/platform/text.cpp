/*
 * Converts text between UTF-8, UTF-16 and CP1252, and counts, cuts, compares and case-folds UTF-8
 * text. sequenceLength is the one test of a valid UTF-8 sequence. nextChar builds on it and reads
 * any byte that starts no valid sequence as a single CP1252 character, and the routines that walk
 * a text advance through nextChar, so they all treat a stray byte the same way. appendUtf8 is the
 * one encoder and writes U+FFFD for anything it cannot encode. Case folding and word classes
 * beyond ASCII come from utf8proc.
 */
#include "platform/text.h"

#include <utf8proc.h>

#include <array>

namespace bevaro {

namespace {

// Bytes 128-159 of Windows-1252; the five undefined ones map to themselves.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

constexpr char32_t kReplacement = 0xFFFD;

// The inverse of cp1252ToUnicode. ASCII and 0xA0-0xFF have the same number in both. Any other code
// point is searched in the table, where the undefined bytes find themselves, so a stray byte that
// nextChar read converts back to the same byte. Returns nullopt when no byte has the code point.
std::optional<char> unicodeToCp1252(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
  for (std::size_t i = 0; i < kHighControls.size(); ++i)
    if (kHighControls[i] == cp) return static_cast<char>(0x80 + i);
  return std::nullopt;
}

// The length of the valid UTF-8 sequence at i, or 0 when none starts there
// (overlong forms, surrogates and code points beyond U+10FFFF are not valid).
std::size_t sequenceLength(std::string_view s, std::size_t i) {
  // b reads relative to i; the size check below runs before any byte after the first is read.
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
  const unsigned char c = b(0);
  if (c < 0x80) return 1;
  std::size_t len;
  // The narrower ranges for the second byte reject overlong forms (E0, F0), surrogates (ED) and
  // code points past U+10FFFF (F4). C0, C1 and F5-FF are refused as lead bytes.
  unsigned char lo = 0x80, hi = 0xBF;  // the range of the second byte
  if (c >= 0xC2 && c <= 0xDF) len = 2;
  else if (c >= 0xE0 && c <= 0xEF) { len = 3; if (c == 0xE0) lo = 0xA0; if (c == 0xED) hi = 0x9F; }
  else if (c >= 0xF0 && c <= 0xF4) { len = 4; if (c == 0xF0) lo = 0x90; if (c == 0xF4) hi = 0x8F; }
  else return 0;
  if (i + len > s.size() || b(1) < lo || b(1) > hi) return 0;
  for (std::size_t k = 2; k < len; ++k)
    if ((b(k) & 0xC0) != 0x80) return 0;
  return len;
}

bool isAscii(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

char asciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

}  // namespace

char16_t cp1252ToUnicode(unsigned char c) {
  if (c >= 0x80 && c < 0xA0) return kHighControls[c - 0x80];
  return c;
}

char32_t nextChar(std::string_view s, std::size_t& i) {
  const std::size_t len = sequenceLength(s, i);
  // Consumes exactly one byte, so a lone 0xE9 yields U+00E9 and the walk always moves forward.
  if (len == 0) return cp1252ToUnicode(static_cast<unsigned char>(s[i++]));
  const auto c = static_cast<unsigned char>(s[i]);
  // The lead byte keeps 7, 5, 4 or 3 payload bits and each continuation byte adds 6. For C3 A9:
  // 0x03 << 6 | 0x29 = 0xE9.
  char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
  for (std::size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  i += len;
  return cp;
}

void appendUtf8(std::string& out, char32_t cp) {
  // Keeps the output valid UTF-8; this is how fromUtf16 turns a lone surrogate into U+FFFD.
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::size_t charCount(std::string_view s) {
  std::size_t n = 0;
  // Every nextChar call consumes at least one byte, so the loop ends, and a stray byte counts as
  // one character.
  for (std::size_t i = 0; i < s.size(); ++n) nextChar(s, i);
  return n;
}

std::size_t charOffset(std::string_view s, std::size_t n) {
  std::size_t i = 0;
  for (; n > 0 && i < s.size(); --n) nextChar(s, i);
  return i;
}

std::size_t charBoundary(std::string_view s, std::size_t limit) {
  // Walks whole characters while their end stays within limit. For "é" (C3 A9) followed by "x" and
  // a limit of 1, the first character ends at 2, which is past 1, so the result is 0.
  if (limit >= s.size()) return s.size();
  std::size_t i = 0;
  while (i < limit) {
    std::size_t next = i;
    nextChar(s, next);
    if (next > limit) break;
    i = next;
  }
  return i;
}

std::string fromUtf8(std::string_view in) {
  std::size_t i = 0;
  while (i < in.size()) {
    const std::size_t len = sequenceLength(in, i);
    if (len == 0) break;
    i += len;
  }
  // A fully valid text is returned unchanged. Otherwise the valid prefix is copied and the rest is
  // decoded character by character, so each stray byte becomes the 2 or 3 UTF-8 bytes of its
  // CP1252 character.
  if (i == in.size()) return std::string(in);
  std::string out(in.substr(0, i));
  while (i < in.size()) appendUtf8(out, nextChar(in, i));
  return out;
}

std::string toUtf8(std::string_view text) { return fromUtf8(text); }

std::string fromUtf16(std::u16string_view in) {
  std::string out;
  // Every unit yields at least one byte, so this is only a lower bound.
  out.reserve(in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    char32_t u = in[i];
    // A high surrogate followed by a low one makes one code point. For D83D DE00: 0x10000 + (0x3D
    // << 10) + 0x200 = 0x1F600.
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < in.size() && in[i + 1] >= 0xDC00 && in[i + 1] <= 0xDFFF) {
      u = 0x10000 + ((u - 0xD800) << 10) + (in[i + 1] - 0xDC00);
      ++i;
    }
    appendUtf8(out, u);  // a lone surrogate becomes U+FFFD there
  }
  return out;
}

std::u16string toUtf16(std::string_view in) {
  std::u16string out;
  out.reserve(in.size());
  for (std::size_t i = 0; i < in.size();) {
    const char32_t c = nextChar(in, i);
    // nextChar never yields a surrogate, so a value below 0x10000 fits in one unit. 0x1F600 splits
    // as 0xF600 >> 10 = 0x3D (D83D) and 0xF600 & 0x3FF = 0x200 (DE00).
    if (c < 0x10000) {
      out += static_cast<char16_t>(c);
    } else {
      out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
  }
  return out;
}

std::string cp1252ToUtf8(std::string_view in) {
  if (isAscii(in)) return std::string(in);
  std::string out;
  // Each byte above 0x7F grows to 2 or 3 bytes, hence the extra room.
  out.reserve(in.size() + in.size() / 8);
  for (unsigned char c : in) appendUtf8(out, cp1252ToUnicode(c));
  return out;
}

std::optional<std::string> utf8ToCp1252(std::string_view in) {
  if (isAscii(in)) return std::string(in);
  std::string out;
  out.reserve(in.size());
  for (std::size_t i = 0; i < in.size();) {
    const auto c = unicodeToCp1252(nextChar(in, i));
    // One unmappable character fails the whole conversion; no partial text is returned.
    if (!c) return std::nullopt;
    out += *c;
  }
  return out;
}

std::string upperAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = asciiUpper(c);
  return out;
}

std::string lowerAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return out;
}

char32_t foldCase(char32_t c) {
  // ASCII folds to upper case exactly as compareText's fast path does, so both paths order ASCII
  // the same way.
  if (c < 0x80) return static_cast<char32_t>(asciiUpper(static_cast<char>(c)));
  // Through lower case first, so that every variant of a letter ("ς", "σ", "Σ") meets.
  return static_cast<char32_t>(utf8proc_toupper(utf8proc_tolower(static_cast<utf8proc_int32_t>(c))));
}

int compareText(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const auto ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[j]);
    // For two ASCII bytes the result is their upper-case difference; otherwise one character is
    // decoded from each side and the result is -1 or 1.
    if (ca < 0x80 && cb < 0x80) {  // most names are ASCII
      const int d = asciiUpper(static_cast<char>(ca)) - asciiUpper(static_cast<char>(cb));
      if (d != 0) return d;
      ++i, ++j;
      continue;
    }
    const char32_t fa = foldCase(nextChar(a, i)), fb = foldCase(nextChar(b, j));
    if (fa != fb) return fa < fb ? -1 : 1;
  }
  // When one text is a prefix of the other, the longer sorts after: "abc" against "AB" gives 1.
  return i < a.size() ? 1 : (j < b.size() ? -1 : 0);
}

bool isWordChar(char32_t c) {
  if (c == '_') return true;
  // Letters (L*), marks (M*) and numbers (N*) of any script.
  switch (utf8proc_category(static_cast<utf8proc_int32_t>(c))) {
    case UTF8PROC_CATEGORY_LU: case UTF8PROC_CATEGORY_LL: case UTF8PROC_CATEGORY_LT:
    case UTF8PROC_CATEGORY_LM: case UTF8PROC_CATEGORY_LO:
    case UTF8PROC_CATEGORY_MN: case UTF8PROC_CATEGORY_MC: case UTF8PROC_CATEGORY_ME:
    case UTF8PROC_CATEGORY_ND: case UTF8PROC_CATEGORY_NL: case UTF8PROC_CATEGORY_NO:
      return true;
    default:
      return false;
  }
}

// Only bytes up to 32 are cut; every byte of a multibyte UTF-8 sequence is at least 0x80, so no
// character is split.
std::string trim(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= 32) ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= 32) --e;
  return std::string(s.substr(b, e - b));
}

}  // namespace bevaro
