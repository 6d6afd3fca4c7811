#pragma once
// Static checks of a template, without preparing it: the mistakes a user would
// otherwise meet only as an empty text or a failed preparation.

#include <string>
#include <vector>

namespace bevaro {

class TbvReport;

/// One finding, placed both as a JSON source path and as page and object.
struct TemplateProblem {
  std::string Path;        // "modello.pages[0].objects[3].memo[1]"; a data source's is its name
  std::string DataSource;  // the data source the finding is about, or empty
  int Page = 0;            // 1-based; 0 when the finding is not about an object
  std::string Object;      // the object's name
  std::string Message;     // Italian
};

/// Every bracketed expression parses and every name in it resolves; data
/// bands name existing data sources; with data (data modules registered),
/// data sources find their datasets and fields exist; no object hangs below
/// its page. Fields are checked only when withData is true.
std::vector<TemplateProblem> checkTemplate(TbvReport& report, bool withData);

}  // namespace bevaro
