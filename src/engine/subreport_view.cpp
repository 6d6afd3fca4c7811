/*
 * A subreport view owns one page of its report, at index SubPage, and deletes that page when it is
 * destroyed; SubPage is read and written through the subreport record table, after the common view
 * data.
 */
#include "engine/subreport_view.h"

#include "engine/context.h"
#include "engine/report.h"
#include "engine/template_records.h"
#include "platform/errors.h"
#include "platform/stream.h"

namespace bevaro {

TbvSubReportView::TbvSubReportView(TbvReport* report) : TbvView(report) {
  AssignFreeName("SubReport");
  Kind = okSubReport;
}

TbvSubReportView::~TbvSubReportView() {
  // PageDeleted keeps the page from being deleted twice; an index outside the page list leaves the
  // pages as they are.
  if (PageDeleted || !Report) return;
  PageDeleted = true;
  if (SubPage >= 0 && SubPage < Report->Pages.Count()) Report->Pages.Delete(SubPage);
}

void TbvSubReportView::Assign(const TbvView& source) {
  TbvView::Assign(source);
  const auto* sub = dynamic_cast<const TbvSubReportView*>(&source);
  // The common view data is already copied when a source that is not a subreport is refused.
  if (!sub) throw Error("Assegnazione non valida: " + source.ClassName() + " a " + ClassName());
  SubPage = sub->SubPage;
}

void TbvSubReportView::LoadFromStream(Stream& s) {
  TbvView::LoadFromStream(s);
  // Reads with the version of the template being loaded, while saving always uses the current
  // version.
  readRecord(subReportRecord(), *this, s, engine().TemplateVersion);
}

void TbvSubReportView::SaveToStream(Stream& s) const {
  TbvView::SaveToStream(s);
  writeRecord(subReportRecord(), *this, s, kCurrentTemplateVersion);
}

}  // namespace bevaro
