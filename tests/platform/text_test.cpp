// UTF-8 text inside, its conversions at the edges, characters and case (issue 19).
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/text.h"

namespace bevaro {
namespace {

const std::string kScripts = "Stanisław Wójcik Čeněk Şükrü Nguyễn Ελένη Дмитрий 王小明 山田太郎 😀";

TEST(Text, EveryScriptRoundTripsThroughUtf16) {
  EXPECT_EQ(fromUtf16(toUtf16(kScripts)), kScripts);
  EXPECT_EQ(toUtf16("a😀"), (std::u16string{u'a', 0xD83D, 0xDE00}));  // a surrogate pair
  EXPECT_EQ(fromUtf8(kScripts), kScripts);  // valid UTF-8 passes unchanged
}

TEST(Text, Cp1252IsReadAndWrittenOnlyWhereEveryCharacterFits) {
  std::string all;
  for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
  EXPECT_EQ(utf8ToCp1252(cp1252ToUtf8(all)), all);  // every byte round-trips
  EXPECT_EQ(cp1252ToUtf8("\x80 \x93" "a\x94 \xE8"), "€ “a” è");
  EXPECT_EQ(cp1252ToUnicode(0x81), 0x81);  // undefined bytes stay themselves
  EXPECT_EQ(utf8ToCp1252("Perché € 10"), "Perch\xE9 \x80 10");
  EXPECT_EQ(utf8ToCp1252("Stanisław"), std::nullopt);  // no CP1252 byte for ł
  EXPECT_EQ(utf8ToCp1252("日本"), std::nullopt);
}

struct RepairCase {
  const char* In;
  const char* Out;
};

TEST(Text, BytesThatAreNoUtf8AreReadAsCp1252NeverAsQuestionMarks) {
  const RepairCase cases[] = {
      {"\xE8 qui", "è qui"},               // a CP1252 letter
      {"\xC3" "a", "Ãa"},                  // a broken sequence keeps the next character
      {"ab\xE2\x82", "abâ‚"},              // cut short at the end
      {"\xED\xA0\x80", "í\xC2\xA0€"},      // an encoded surrogate is no UTF-8
      {"\xC0\xAF", "À¯"},                  // nor is an overlong form
  };
  for (const auto& c : cases) EXPECT_EQ(fromUtf8(c.In), c.Out) << "row " << c.In;
  EXPECT_EQ(toUtf8("\x80"), "€");
}

TEST(Text, LoneSurrogatesBecomeReplacementCharacters) {
  EXPECT_EQ(fromUtf16(std::u16string{u'a', 0xD800, u'b'}), "a\uFFFDb");
  EXPECT_EQ(fromUtf16(std::u16string{0xDC00, u'b'}), "\uFFFDb");
  EXPECT_EQ(fromUtf16(std::u16string{u'a', 0xD800}), "a\uFFFD");
}

TEST(Text, CharactersAreCountedAndCutWhole) {
  EXPECT_EQ(charCount("Żółć"), 4u);
  EXPECT_EQ(charCount("日本語"), 3u);
  EXPECT_EQ(charCount("a😀b"), 3u);
  EXPECT_EQ(charOffset("Żółć", 2), 4u);  // Ż and ó take two bytes each
  EXPECT_EQ(charOffset("Żółć", 9), 8u);  // beyond the end: the size
  EXPECT_EQ(charBoundary("日本語", 4), 3u);  // never half of 本
  EXPECT_EQ(charBoundary("日本語", 6), 6u);
  EXPECT_EQ(charBoundary("ab", 5), 2u);
  std::size_t i = 0;
  EXPECT_EQ(nextChar("😀", i), U'😀');
  EXPECT_EQ(i, 4u);
}

TEST(Text, CaseOfAsciiLettersOnly) {
  EXPECT_EQ(upperAscii("abzàł!"), "ABZàł!");
  EXPECT_EQ(lowerAscii("ABZÀŁ!"), "abzÀŁ!");
}

TEST(Text, CaseInsensitiveComparisonCoversEveryScript) {
  EXPECT_EQ(compareText("abc", "ABC"), 0);
  EXPECT_EQ(compareText("àè", "ÀÈ"), 0);
  EXPECT_TRUE(sameText("łódź", "ŁÓDŹ"));
  EXPECT_TRUE(sameText("šÿ", "ŠŸ"));
  EXPECT_TRUE(sameText("σοφίας", "ΣΟΦΊΑΣ"));  // final sigma too
  EXPECT_TRUE(sameText("дмитрий", "ДМИТРИЙ"));
  EXPECT_LT(compareText("a", "b"), 0);
  EXPECT_GT(compareText("B", "a"), 0);
  EXPECT_LT(compareText("ab", "abc"), 0);
  EXPECT_GT(compareText("A_", "AB"), 0);  // ASCII compares in upper case, as it always did
  EXPECT_FALSE(sameText("÷", "×"));       // signs are not letters
}

TEST(Text, WordCharactersByCategory) {
  for (char32_t c : {U'a', U'Ł', U'日', U'ア', U'5', U'_', U'\u0301'}) EXPECT_TRUE(isWordChar(c)) << static_cast<std::uint32_t>(c);
  for (char32_t c : {U' ', U'、', U'。', U'«', U'-', U'€'}) EXPECT_FALSE(isWordChar(c)) << static_cast<std::uint32_t>(c);
}

TEST(Text, TrimRemovesBlanksAndControlCharacters) {
  EXPECT_EQ(trim("\t x y \r\n"), "x y");
  EXPECT_EQ(trim(" \x01 "), "");
  EXPECT_EQ(trim(""), "");
  EXPECT_EQ(trim("\u00A0x"), "\u00A0x");  // a no-break space is a character
}

}  // namespace
}  // namespace bevaro
