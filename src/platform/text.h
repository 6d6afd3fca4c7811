#pragma once
// Texts are std::string of UTF-8 everywhere inside the system. Windows-1252
// remains only where a stored format holds it; these conversions are for the
// edges (terminal, JSON, file names, Qt, metafiles, older templates).

#include <optional>
#include <string>
#include <string_view>

namespace bevaro {

/// Text from outside that should be UTF-8: valid sequences are kept, and a byte
/// that starts none is read as CP1252, so that no character is lost.
std::string fromUtf8(std::string_view utf8);
/// Text for the outside: UTF-8 as inside, with any stray byte mended as fromUtf8 does.
std::string toUtf8(std::string_view text);
/// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string fromUtf16(std::u16string_view utf16);
/// UTF-8 to UTF-16 (characters beyond the first plane as surrogate pairs).
std::u16string toUtf16(std::string_view text);
/// CP1252 bytes, as older stored formats hold them, to UTF-8.
std::string cp1252ToUtf8(std::string_view cp1252);
/// UTF-8 to CP1252 bytes; nullopt when a character has no CP1252 byte.
std::optional<std::string> utf8ToCp1252(std::string_view text);
/// The Unicode code point of one CP1252 byte (undefined bytes map to themselves).
char16_t cp1252ToUnicode(unsigned char c);

/// The character starting at byte i, and i moved past it. A byte that starts no
/// valid UTF-8 sequence is one character, read as CP1252.
char32_t nextChar(std::string_view text, std::size_t& i);
/// Appends a code point as UTF-8.
void appendUtf8(std::string& out, char32_t c);
/// The number of characters (code points) of a text.
std::size_t charCount(std::string_view text);
/// The byte offset of character n (counted from 0); the text's size when it has fewer.
std::size_t charOffset(std::string_view text, std::size_t n);
/// The largest offset not beyond limit that starts a character: cutting a text
/// there never splits a UTF-8 sequence.
std::size_t charBoundary(std::string_view text, std::size_t limit);

/// Upper case of the letters a-z only; every other character stays.
std::string upperAscii(std::string_view s);
/// Lower case of the letters A-Z only; every other character stays.
std::string lowerAscii(std::string_view s);

/// The character every case of c folds to (over all of Unicode: "Ł" and "ł" agree).
char32_t foldCase(char32_t c);
/// Case-insensitive comparison over all of Unicode: negative, zero or positive like strcmp.
int compareText(std::string_view a, std::string_view b);
inline bool sameText(std::string_view a, std::string_view b) { return compareText(a, b) == 0; }
/// True for the characters of words: letters, marks and digits of any script, and '_'.
bool isWordChar(char32_t c);

/// Blanks and control characters (codes 0 to 32) removed from both ends, as the engine trims names.
std::string trim(std::string_view s);

}  // namespace bevaro
