#pragma once
// The report's side of text expansion: the value of one bracketed expression
// as display text, and the loading of a blob field that an object's first line
// names.

#include <string>

#include "platform/string_list.h"

namespace bevaro {

class TbvReport;
class TbvView;

/// Sets s to the display text of the expression text (the content of one pair
/// of outermost brackets) for CurView, and LastValue to its value. During the
/// aggregate registration pass s gets the plain text and LastValue stays. An
/// error is reported as the preparation error "Errore. " + message and leaves s
/// as it was; once an error is kept, nothing is evaluated any more.
void EvaluateBracket(TbvReport& report, const std::string& text, std::string& s);

/// Expands every bracketed expression of one memo line through EvaluateBracket.
void ExpandReportLine(TbvReport& report, std::string& line);

/// When the report has blob fields and the first of lines is a bracketed
/// reference to a blob-type field, view loads that field's content.
void LoadBlobReference(TbvReport& report, const StringList& lines, TbvView& view);

}  // namespace bevaro
