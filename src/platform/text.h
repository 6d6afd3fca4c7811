#pragma once
// Texts are std::string of Windows-1252 bytes everywhere inside the system;
// these conversions are for the edges (terminal, JSON, file names, Qt, EMF).

#include <string>
#include <string_view>

namespace bevaro {

/// UTF-8 to CP1252; characters CP1252 cannot hold become '?'.
std::string fromUtf8(std::string_view utf8);
/// CP1252 to UTF-8.
std::string toUtf8(std::string_view cp1252);
/// UTF-16 to CP1252; characters CP1252 cannot hold become '?'.
std::string fromUtf16(std::u16string_view utf16);
/// CP1252 to UTF-16.
std::u16string toUtf16(std::string_view cp1252);
/// The Unicode code point of one CP1252 byte (undefined bytes map to themselves).
char16_t cp1252ToUnicode(unsigned char c);

/// Upper case of the letters a-z only; every other byte stays.
std::string upperAscii(std::string_view s);
/// Lower case of the letters A-Z only; every other byte stays.
std::string lowerAscii(std::string_view s);

/// Case-insensitive comparison over CP1252 letters (A-Z and the accented ones):
/// negative, zero or positive like strcmp.
int compareText(std::string_view a, std::string_view b);
inline bool sameText(std::string_view a, std::string_view b) { return compareText(a, b) == 0; }

/// Blanks and control characters (codes 0 to 32) removed from both ends, as the engine trims names.
std::string trim(std::string_view s);

}  // namespace bevaro
