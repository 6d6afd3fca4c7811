// Issue 5: damaged templates end in the load-failure box and one empty page, never a crash.
#include <gtest/gtest.h>

#include <random>

#include "engine/context.h"
#include "engine/memo_view.h"
#include "engine/object_factory.h"
#include "engine/template_support.h"

namespace bevaro {
namespace {

const ShownMessage kLoadFailed{
    "Non è stato possibile terminare la fase di caricamento del report.\n\r"
    "Probabilmente il report è corrotto, o contiene componenti non inseriti all'interno del progetto.",
    "Errore", MessageIcon::Error};

// A small valid version-29 template: one page, one memo, one mapping.
std::string smallTemplate() {
  TbvReport r;
  auto memo = std::make_unique<TbvMemoView>(&r);
  memo->Memo.Add("ciao");
  r.InsertObject(std::move(memo), 0, 0);
  r.Values.Items[r.Values.AddValue()] = "Totale";
  return test::saveTemplate(r);
}

// A version-29 template without data sources: version byte, data-source count,
// three report options, then the page record (tag and 53 bytes).
constexpr std::size_t kHeaderSize = 1 + 4 + 6;
constexpr std::size_t kPageRecordSize = 1 + 53;

void expectOneEmptyPage(const TbvReport& r) {
  ASSERT_EQ(r.Pages.Count(), 1);
  EXPECT_TRUE(r.Pages.Pages(0).Objects.empty());
  EXPECT_EQ(r.Datasets.Count(), 0);
}

TEST(DamagedTemplate, CutAtEveryOffsetFailsCleanly) {
  std::string bytes = smallTemplate();
  std::size_t valuesTag = bytes.rfind('\xFE');
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    SCOPED_TRACE("cut at " + std::to_string(n));
    TbvReport r;
    test::loadTemplate(r, bytes.substr(0, n));
    auto shown = test::takeShown();
    // A cut right before a record tag is a shorter but whole template.
    if (n == kHeaderSize || n == kHeaderSize + kPageRecordSize || n == valuesTag) {
      EXPECT_TRUE(shown.empty());
      EXPECT_EQ(r.Pages.Count(), n == kHeaderSize ? 0 : 1);  // issue 10: no page stored, none loaded
      continue;
    }
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], kLoadFailed);
    expectOneEmptyPage(r);
  }
}

TEST(DamagedTemplate, RandomBytesNeverCrash) {
  std::mt19937 random(5);
  for (int round = 0; round < 300; ++round) {
    std::string bytes(random() % 200, '\0');
    for (auto& b : bytes) b = static_cast<char>(random());
    // Half the rounds look like a current template to get past the header.
    if (round % 2 && !bytes.empty()) bytes[0] = 29;
    TbvReport r;
    try {
      test::loadTemplate(r, bytes);
    } catch (const Error&) {
      // A refusal from the header (a data-source name that is no name) is allowed.
    }
    // Whatever was read (no page at all when the list ends at once) writes and reads back.
    TbvReport copy;
    test::loadTemplate(copy, test::saveTemplate(r));
    EXPECT_EQ(copy.Pages.Count(), r.Pages.Count());
    test::takeShown();
  }
}

// Header of an empty version-29 template with one page, then the given records.
std::string templateWith(const std::string& records) {
  TbvReport r;
  return test::saveTemplate(r).substr(0, kHeaderSize + kPageRecordSize) + records;
}

std::string memoRecord(int kind, int page) {
  TbvReport r;
  r.InsertObject(std::make_unique<TbvMemoView>(&r), 0, 0);
  std::string bytes = test::saveTemplate(r);
  std::size_t start = kHeaderSize + kPageRecordSize;
  std::string record = bytes.substr(start, bytes.rfind('\xFE') - start);
  record[0] = static_cast<char>(kind);
  record[1] = static_cast<char>(page);
  return record;
}

TEST(DamagedTemplate, ValidRecordParsesAsAControl) {
  TbvReport r;
  test::loadTemplate(r, templateWith(memoRecord(okMemo, 0)));
  EXPECT_TRUE(test::takeShown().empty());
  EXPECT_EQ(r.Pages.Pages(0).Objects.size(), 1u);
}

TEST(DamagedTemplate, ObjectOnAMissingPageFails) {
  TbvReport r;
  test::loadTemplate(r, templateWith(memoRecord(okMemo, 1)));
  EXPECT_EQ(test::takeShown(), std::vector<ShownMessage>{kLoadFailed});
  expectOneEmptyPage(r);
}

TEST(DamagedTemplate, ObjectBeforeItsPageFails) {
  TbvReport r;
  std::string bytes = templateWith("");
  std::string header = bytes.substr(0, kHeaderSize);
  test::loadTemplate(r, header + memoRecord(okMemo, 0) + bytes.substr(header.size()));
  EXPECT_EQ(test::takeShown(), std::vector<ShownMessage>{kLoadFailed});
  expectOneEmptyPage(r);
}

TEST(DamagedTemplate, KindsWithoutAClassFail) {
  for (int kind = 4; kind <= 9; ++kind) {
    SCOPED_TRACE(kind);
    TbvReport r;
    test::loadTemplate(r, templateWith(memoRecord(kind, 0)));
    EXPECT_EQ(test::takeShown(), std::vector<ShownMessage>{kLoadFailed});
    expectOneEmptyPage(r);
  }
}

TEST(DamagedTemplate, UnregisteredAddInShowsTwoBoxes) {
  MemoryStream className;
  writeStringLines(className, {"TbvGraficoView"});
  std::string record = memoRecord(okMemo, 0);
  std::string addIn = std::string(1, '\x0A') + className.Bytes() + record.substr(1);
  TbvReport r;
  test::loadTemplate(r, templateWith(addIn));
  auto shown = test::takeShown();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0], (ShownMessage{"Oggetto non trovato : TbvGraficoView.\n\rUn componente avanzato presente nel "
                                    "report, \n\rnon è stato inserito nel programma che ne fa uso.",
                                    "Errore", MessageIcon::Error}));
  EXPECT_EQ(shown[1], kLoadFailed);
  expectOneEmptyPage(r);
}

TEST(DamagedTemplate, AddInClassNamesCompareExactly) {
  MemoryStream className;
  writeStringLines(className, {"TBVOLEVIEW"});
  std::string addIn = std::string(1, '\x0A') + className.Bytes() + memoRecord(okMemo, 0).substr(1);
  TbvReport r;
  test::loadTemplate(r, templateWith(addIn));
  EXPECT_EQ(test::takeShown().size(), 2u);
}

TEST(DamagedTemplate, FailureFreesTheDataSourcesTheTemplateMade) {
  auto full = test::makeFullTemplate();
  std::string bytes = test::saveTemplate(*full.Report);
  TbvReport r;
  test::loadTemplate(r, bytes.substr(0, bytes.size() - 3));
  EXPECT_EQ(test::takeShown(), std::vector<ShownMessage>{kLoadFailed});
  expectOneEmptyPage(r);
}

}  // namespace
}  // namespace bevaro
