// Issue 5: deleting template pages and the subreports that show them.
#include <gtest/gtest.h>

#include "engine/memo_view.h"
#include "engine/report.h"
#include "engine/subreport_view.h"

namespace bevaro {
namespace {

// Keeps a reference before the move, since sub is empty afterwards and the report's page now owns
// the object. Passing the page's current object count as the index appends it after everything
// already on that page.
TbvSubReportView& addSubReport(TbvReport& r, int page, int subPage) {
  auto sub = std::make_unique<TbvSubReportView>(&r);
  sub->SubPage = subPage;
  TbvSubReportView& ref = *sub;
  r.InsertObject(std::move(sub), page, static_cast<int>(r.Pages.Pages(page).Objects.size()));
  return ref;
}

TEST(TemplatePages, DeleteFreesSubreportsShowingThePageAndRenumbersLaterOnes) {
  TbvReport r;
  for (int i = 0; i < 3; ++i) r.Pages.Add();  // pages 0..3
  // The memo marks page 3, so the last check can show that its content moved to index 2 after the
  // delete.
  r.InsertObject(std::make_unique<TbvMemoView>(&r), 3, 0);
  TbvSubReportView& later = addSubReport(r, 0, 3);
  addSubReport(r, 0, 2);
  TbvSubReportView& earlier = addSubReport(r, 1, 1);

  // Page 0 holds two subreports, showing pages 3 and 2, and page 1 holds one showing page 1.
  // Deleting page 2 frees the subreport showing it, renumbers the one showing 3 and leaves the one
  // showing 1 unchanged.
  r.Pages.Delete(2);
  ASSERT_EQ(r.Pages.Count(), 3);
  EXPECT_EQ(r.Pages.Pages(0).Objects.size(), 1u);  // the one showing page 2 went
  EXPECT_EQ(later.SubPage, 2);                      // page 3 is now page 2
  EXPECT_EQ(earlier.SubPage, 1);
  EXPECT_EQ(r.Pages.Pages(2).Objects.size(), 1u);   // the memo's page moved up
}

TEST(TemplatePages, DeletingASubreportDeletesItsPage) {
  TbvReport r;
  r.Pages.Add();
  r.Pages.Add();
  r.InsertObject(std::make_unique<TbvMemoView>(&r), 2, 0);
  addSubReport(r, 0, 1);
  TbvSubReportView& toPage2 = addSubReport(r, 0, 2);
  // Erasing the owning pointer destroys the subreport that shows page 1, which deletes that page.
  // The memo's page 2 then becomes page 1.
  r.Pages.Pages(0).Objects.erase(r.Pages.Pages(0).Objects.begin());  // frees the first subreport
  ASSERT_EQ(r.Pages.Count(), 2);
  EXPECT_EQ(toPage2.SubPage, 1);
  EXPECT_EQ(r.Pages.Pages(1).Objects.size(), 1u);
}

TEST(TemplatePages, DeletingAPageFreesTheChainOfPagesItsSubreportsShow) {
  TbvReport r;
  r.Pages.Add();
  r.Pages.Add();
  addSubReport(r, 1, 2);  // page 1 shows page 2
  r.InsertObject(std::make_unique<TbvMemoView>(&r), 2, 0);
  // Freeing page 1's subreport also deletes page 2, which it shows, so only page 0 is left of the
  // three.
  r.Pages.Delete(1);
  EXPECT_EQ(r.Pages.Count(), 1);
}

TEST(TemplatePages, ClearAndOutOfRangeIndexesAreSafe) {
  TbvReport r;
  r.Pages.Add();
  addSubReport(r, 0, 1);
  // Two pages showing each other, plus a subreport showing page 99, which does not exist: Clear
  // must still end with a single page.
  addSubReport(r, 1, 0);  // pages showing each other
  addSubReport(r, 1, 99);
  r.Clear();
  EXPECT_EQ(r.Pages.Count(), 1);
  // After Clear only index 0 exists, so index 1 is out of range, just like -1.
  EXPECT_THROW(r.Pages.Delete(1), Error);
  EXPECT_THROW(r.Pages.Pages(-1), Error);
}

}  // namespace
}  // namespace bevaro
