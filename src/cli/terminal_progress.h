#pragma once
// What a preparation tells the terminal: the pages built so far (or the
// documents of a batch), on one line, and its error.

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
/// Writes the preparation's error (ErrorText) to stderr, one line per line of it.
void printPreparationError();

}  // namespace bevaro::cli
