// Matching a searched text against one text record's text.
#include "platform/text.h"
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
  EXPECT_EQ(textMatches(toUtf16(c.Record), r), c.Matches) << c.Record << " / " << c.Wanted;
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
    MatchCase{"CITTÀ", "città", false, true, true},  // case folds over all of Unicode (issue 19)
    MatchCase{"ŁÓDŹ", "łódź", false, true, true},
    MatchCase{"ŁÓDŹ", "łódź", true, true, false},
    MatchCase{"ΣΟΦΊΑ", "σοφία", false, true, true},
    MatchCase{"Wójcik-Łódź", "łódź", false, false, false},  // "-" is no separator
    MatchCase{"東京、大阪", "東京", false, false, true},        // "、" is no word character
    MatchCase{"東京大阪", "東京", false, false, false},         // "大" is one
    MatchCase{"qualcosa", "", false, true, false}));

}  // namespace
}  // namespace bevaro
