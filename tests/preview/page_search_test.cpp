// Matching a searched text against one text record's text.
#include "preview/page_search.h"

#include <gtest/gtest.h>

namespace bevaro {
namespace {

struct MatchCase {
  const char* Record;
  const char* Wanted;
  bool MatchCase, PartOfWord, Matches;
};
class TextMatch : public testing::TestWithParam<MatchCase> {};

TEST_P(TextMatch, FollowsCaseAndWordRules) {
  const MatchCase& c = GetParam();
  SearchRequest r;
  r.SearchText = c.Wanted;
  r.MatchCase = c.MatchCase;
  r.PartOfWord = c.PartOfWord;
  std::u16string text;
  for (const char* p = c.Record; *p; ++p) text += static_cast<char16_t>(static_cast<unsigned char>(*p));
  EXPECT_EQ(textMatches(text, r), c.Matches) << c.Record << " / " << c.Wanted;
}
INSTANTIATE_TEST_SUITE_P(Records, TextMatch, testing::Values(
    MatchCase{"Totale generale", "totale", false, true, true},
    MatchCase{"Totale generale", "totale", true, true, false},
    MatchCase{"totale", "tot", false, false, false},       // inside a word
    MatchCase{"(tot)", "tot", false, false, true},         // between separators
    MatchCase{"somma tot.", "tot", false, false, true},
    MatchCase{"tot", "tot", false, false, true},           // the whole text
    MatchCase{"subtotale totale", "totale", false, false, false},  // only the first occurrence is judged
    MatchCase{"a\tb", "ab", false, true, true},            // control characters are dropped
    MatchCase{"citt\xE0", "CITT\xE0", false, true, true},  // only a to z change case
    MatchCase{"CITT\xC0", "citt\xE0", false, true, false},
    MatchCase{"qualcosa", "", false, true, false}));

}  // namespace
}  // namespace bevaro
