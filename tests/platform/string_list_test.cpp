// String lists: lines with attached objects, sorting, duplicates, text form.
#include <gtest/gtest.h>

#include "platform/string_list.h"

namespace bevaro {
namespace {

// Collects each entry's Text field by iterating the list.
std::vector<std::string> linesOf(const StringList& l) {
  std::vector<std::string> out;
  for (const auto& line : l) out.push_back(line.Text);
  return out;
}

using Lines = std::vector<std::string>;

// Each line may carry an int pointer; a line added without one reports nullptr. Insert shifts the
// later lines and their objects together.
TEST(StringList, UnsortedKeepsOrderAndObjects) {
  int a = 1, b = 2;
  ObjectStringList<int> l;
  l.Add("uno", &a);
  l.Add("due");
  l.Insert(1, "mezzo", &b);
  EXPECT_EQ(l.Count(), 3);
  EXPECT_EQ(l[1], "mezzo");
  EXPECT_EQ(l.Objects(0), &a);
  EXPECT_EQ(l.Objects(1), &b);
  EXPECT_EQ(l.Objects(2), nullptr);
  EXPECT_EQ(l.IndexOf("DUE"), 2);  // case-insensitive
  EXPECT_EQ(l.IndexOf("tre"), -1);
  l.Delete(0);
  EXPECT_EQ(l[0], "mezzo");
  EXPECT_EQ(l.Add("mezzo"), 2);  // an unsorted list takes duplicates
}

// Insert accepts any index from 0 to Count, so index Count appends. Delete needs an index below
// Count.
TEST(StringList, BadIndexesAreRefused) {
  StringList l;
  l.Add("a");
  try {
    l.Delete(1);
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Indice della lista fuori dai limiti");
  }
  EXPECT_THROW(l.Insert(2, "x"), Error);
  EXPECT_THROW(l.Insert(-1, "x"), Error);
  EXPECT_NO_THROW(l.Insert(1, "x"));
}

// Comparison ignores case, and the expected order puts the accented word after every plain ASCII
// one.
TEST(StringList, SortedListsInsertInCaseInsensitiveOrder) {
  StringList l;
  l.SetSorted(true);
  for (const char* s : {"pera", "Mela", "banana", "àncora"}) l.Add(s);
  EXPECT_EQ(linesOf(l), (Lines{"banana", "Mela", "pera", "àncora"}));
  int index;
  // On a miss, index receives the insertion point: "kiwi" falls between "banana" and "Mela", so
  // index is 1.
  EXPECT_TRUE(l.Find("MELA", index));
  EXPECT_EQ(index, 1);
  EXPECT_FALSE(l.Find("kiwi", index));
  EXPECT_EQ(index, 1);  // where it would go
  EXPECT_EQ(l.IndexOf("PERA"), 2);
  // Positional insertion would break the order, so a sorted list refuses it.
  try {
    l.Insert(0, "x");
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Operazione non ammessa su una lista ordinata");
  }
}

// By default a duplicate is ignored. "B" matches "b" regardless of case, which after sorting sits
// at index 1, and that index is returned.
TEST(StringList, DuplicatesPolicyOfSortedLists) {
  StringList l;
  l.SetSorted(true);
  l.Add("b");
  l.Add("a");
  EXPECT_EQ(l.Add("B"), 1);  // ignored: the index of the line there
  EXPECT_EQ(l.Count(), 2);
  l.SetDuplicates(Duplicates::Accept);
  l.Add("B");
  EXPECT_EQ(l.Count(), 3);
  l.SetDuplicates(Duplicates::Error);
  try {
    l.Add("a");
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "La lista non ammette duplicati");
  }
}

// Switching to case-sensitive comparison re-sorts the existing lines, putting uppercase before
// lowercase, so "a" moves to index 2.
TEST(StringList, CaseSensitiveSortingResorts) {
  StringList l;
  l.SetSorted(true);
  l.SetDuplicates(Duplicates::Accept);
  for (const char* s : {"b", "B", "a", "A"}) l.Add(s);
  l.SetCaseSensitive(true);
  EXPECT_EQ(linesOf(l), (Lines{"A", "B", "a", "b"}));
  EXPECT_EQ(l.IndexOf("a"), 2);
}

// Assign replaces the old lines but keeps the target sorted, so "z" and "a" come out as "a", "z",
// and the object stays with its own line.
TEST(StringList, AssignCopiesLinesAndObjectsButKeepsItsSorting) {
  int x = 0;
  StringList source;
  source.Add("z", &x);
  source.Add("a");
  StringList sorted;
  sorted.SetSorted(true);
  sorted.Add("old");
  sorted.Assign(source);
  EXPECT_EQ(linesOf(sorted), (Lines{"a", "z"}));
  EXPECT_EQ(sorted.Objects(1), &x);
}

// Text ends every line with CRLF, including the last. SetText splits at CRLF, CR or LF, a final
// line end adds no empty line, and empty text gives no lines.
TEST(StringList, TextJoinsWithCrLfAndSplitsAtAnyLineEnd) {
  StringList l;
  l.SetText("uno\r\ndue\rtre\n\nquattro");
  EXPECT_EQ(linesOf(l), (Lines{"uno", "due", "tre", "", "quattro"}));
  EXPECT_EQ(l.Text(), "uno\r\ndue\r\ntre\r\n\r\nquattro\r\n");
  l.SetText("a\r\n");
  EXPECT_EQ(linesOf(l), (Lines{"a"}));
  l.SetText("");
  EXPECT_EQ(l.Count(), 0);
  EXPECT_EQ(l.Text(), "");
}

}  // namespace
}  // namespace bevaro
