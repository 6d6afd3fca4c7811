#pragma once
// The subreport object: prints another template page of the report inside a band.

#include <cstdint>
#include <string>

#include "engine/view.h"

namespace bevaro {

class TbvSubReportView : public TbvView {
 public:
  explicit TbvSubReportView(TbvReport* report);
  /// Deletes the page it shows (once), which renumbers the other subreports.
  ~TbvSubReportView() override;
  std::string ClassName() const override { return "TbvSubReportView"; }

  void Assign(const TbvView& source) override;
  /// Design appearance: a white box naming the page shown.
  void Draw(bevaro::Canvas& canvas) override;
  void LoadFromStream(Stream& s) override;
  void SaveToStream(Stream& s) const override;

  std::int32_t SubPage = 0;  // 0-based index of the page shown
  bool PageDeleted = false;
};

}  // namespace bevaro
