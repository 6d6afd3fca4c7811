/*
 * Connects the report to text expansion: each bracketed expression goes first to the report's name
 * resolver, then to the evaluator, and is formatted for the current view. LoadBlobReference loads
 * a blob field named on an object's first line into that view.
 */
#include "engine/report_expansion.h"

#include <exception>

#include "data/field.h"
#include "engine/context.h"
#include "engine/draw_messages.h"
#include "engine/field_reference.h"
#include "engine/memo_view.h"
#include "engine/prepare/preparation_error.h"
#include "engine/report.h"
#include "engine/text_expansion.h"
#include "expr/expr.h"
#include "expr/format_value.h"
#include "platform/variant.h"

namespace bevaro {

void EvaluateBracket(TbvReport& report, const std::string& text, std::string& s) {
  if (engine().ErrorFlag) return;
  try {
    // The whole bracket text may itself be a name a mapping, field or host answers.
    Variant value;
    report.ResolveIdentifier(text, nullptr, value);
    // Empty means no name matched, so the text is evaluated as an expression; a name that answers
    // skips evaluation.
    if (value.isEmpty()) EvaluateExpression(text, value);
    if (engine().AggregateBand) {
      s = toText(value);
      return;
    }
    engine().LastValue = value;
    s = engine().CurView ? FormatValue(value, engine().CurView->Format, engine().CurView->AuxText)
                         : toText(value);
    // A CRLF in the result marks a memo view as having line breaks; other views are not marked.
    if (auto* memo = dynamic_cast<TbvCustomMemoView*>(engine().CurView);
        memo && s.find("\r\n") != std::string::npos)
      memo->HasLineBreaks = true;
  } catch (const std::exception& e) {
    ReportPreparationError(msg::errorPrefix + e.what());
  }
}

void ExpandReportLine(TbvReport& report, std::string& line) {
  ExpandLine(line, [&report](const std::string& text) {
    std::string s;
    EvaluateBracket(report, text, s);
    return s;
  });
}

void LoadBlobReference(TbvReport& report, const StringList& lines, TbvView& view) {
  if (!report.HasBlobFields || lines.Count() == 0) return;
  const std::string& first = lines[0];
  if (first.size() <= 2 || first[0] != '[') return;
  const std::size_t close = first.rfind(']');
  // For "[Photo]" close is 6 and substr(1, 5) gives "Photo"; without a closing bracket the name is
  // empty.
  const std::string name = close == std::string::npos ? std::string() : first.substr(1, close - 1);

  const Field* field = nullptr;
  if (const TbvValue* mapping = report.Values.FindValue(name)) {
    // A mapping of any other kind yields no field, and no field lookup is tried for its name.
    if (mapping->ValueKind == 1) field = mapping->Field;
  } else {
    field = ResolveField(name).Field;
  }
  if (field && isBlobType(field->DataType())) view.LoadFromBlobField(BlobContent{field->IsNull(), field->AsString()});
}

}  // namespace bevaro
