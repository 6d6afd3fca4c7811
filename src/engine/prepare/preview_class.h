#pragma once
// The preview window as the engine sees it: a class registered by the user
// interface, of which the engine makes one window per preview it opens.

#include <functional>
#include <memory>
#include <string>

namespace bevaro {

class TbvReport;

class ReportPreview {
 public:
  virtual ~ReportPreview() = default;
  /// Shows the report's prepared pages under the caption; a modal preview returns when it closes.
  virtual void ShowReport(TbvReport& report, const std::string& caption) = 0;
};

using PreviewFactory = std::function<std::unique_ptr<ReportPreview>()>;

/// Registers the preview window class (an empty factory: none, previews are not shown).
void SetPreviewClass(PreviewFactory factory);
/// A new window of the registered class, or nullptr when none is registered.
std::unique_ptr<ReportPreview> CreatePreview();

}  // namespace bevaro
