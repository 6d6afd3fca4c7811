// CP1252 text and its conversions at the edges.
#include <gtest/gtest.h>

#include "platform/text.h"

namespace bevaro {
namespace {

TEST(Text, EveryByteRoundTripsThroughUtf8AndUtf16) {
  std::string all;
  for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
  EXPECT_EQ(fromUtf8(toUtf8(all)), all);
  EXPECT_EQ(fromUtf16(toUtf16(all)), all);
}

TEST(Text, HighBytesAreTheirWindowsCharacters) {
  EXPECT_EQ(toUtf8("\x80"), "\xE2\x82\xAC");  // euro sign
  EXPECT_EQ(toUtf8("\x93" "a\x94"), "\xE2\x80\x9C" "a\xE2\x80\x9D");
  EXPECT_EQ(toUtf8("\xE8"), "\xC3\xA8");  // è
  EXPECT_EQ(toUtf16("\x80\x9F"), u"\u20AC\u0178");
  EXPECT_EQ(fromUtf8("\xE2\x82\xAC 5"), "\x80 5");
  EXPECT_EQ(cp1252ToUnicode(0x81), 0x81);  // undefined bytes stay themselves
}

struct Utf8Case {
  const char* In;
  const char* Out;
};

TEST(Text, Utf8ThatCp1252CannotHoldBecomesQuestionMarks) {
  const Utf8Case cases[] = {
      {"\xE4\xB8\xAD", "?"},                // a CJK character
      {"a\xF0\x9F\x98\x80" "b", "a?b"},     // an emoji
      {"\xFF" "a", "?a"},                   // a byte that starts nothing
      {"\xC3" "a", "?a"},                   // a broken sequence keeps the next character
      {"ab\xE2\x82", "ab?"},                // cut short at the end
  };
  for (const auto& c : cases) EXPECT_EQ(fromUtf8(c.In), c.Out) << "row " << c.In;
}

TEST(Text, Utf16SurrogatesBecomeOneQuestionMark) {
  EXPECT_EQ(fromUtf16(u"a\U0001F600b"), "a?b");
  EXPECT_EQ(fromUtf16(std::u16string{u'a', 0xD800, u'b'}), "a?b");  // a lone high surrogate
  EXPECT_EQ(fromUtf16(std::u16string{0xDC00, u'b'}), "?b");
  EXPECT_EQ(fromUtf16(std::u16string{u'a', 0xD800}), "a?");
}

TEST(Text, CaseOfAsciiLettersOnly) {
  EXPECT_EQ(upperAscii("abz\xE0!"), "ABZ\xE0!");
  EXPECT_EQ(lowerAscii("ABZ\xC0!"), "abz\xC0!");
}

TEST(Text, CaseInsensitiveComparisonIncludesAccentedLetters) {
  EXPECT_EQ(compareText("abc", "ABC"), 0);
  EXPECT_EQ(compareText("\xE0\xE8", "\xC0\xC8"), 0);  // àè and ÀÈ
  EXPECT_TRUE(sameText("\x9A", "\x8A"));               // š and Š
  EXPECT_LT(compareText("a", "b"), 0);
  EXPECT_GT(compareText("B", "a"), 0);
  EXPECT_LT(compareText("ab", "abc"), 0);
  EXPECT_FALSE(sameText("\xF7", "\xD7"));  // division and multiplication signs are not letters
}

TEST(Text, TrimRemovesBlanksAndControlCharacters) {
  EXPECT_EQ(trim("\t x y \r\n"), "x y");
  EXPECT_EQ(trim(" \x01 "), "");
  EXPECT_EQ(trim(""), "");
  EXPECT_EQ(trim("\xA0x"), "\xA0x");  // a no-break space is a character
}

}  // namespace
}  // namespace bevaro
