#pragma once
// What a preparation tells the terminal: the pages built so far (or the
// documents of a batch), on one line, its warnings and its error.

#include <string>

namespace bevaro {
class TbvReport;
}

namespace bevaro::cli {

/// Shows the preparation's progress on stderr when it is a terminal, and
/// turns the progress dialog off otherwise. True when the line is shown.
bool showProgressOnTerminal(TbvReport& report);
/// Shows the document a batch is at, in place of the pages of each.
void showDocumentProgress(TbvReport& report, int number, int total);
/// Clears the progress line.
void clearProgressLine();
/// Writes a preparation's error or warning to stderr, one line per line of it.
void printPreparationLines(const std::string& text);
/// Prepares the report, its progress on the terminal (in the progress dialog
/// inWindow); its error and warnings go to stderr, one line per line of them,
/// and inWindow the error also to the error box. False when it failed. A page
/// output's own failure is thrown as it is.
bool prepareOrReportError(TbvReport& report, bool inWindow = false);

}  // namespace bevaro::cli
