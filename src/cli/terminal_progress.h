#pragma once
// What a preparation tells the terminal: the pages built so far, on one
// line, its warnings and its error.

namespace bevaro {
class TbvReport;
}

namespace bevaro::cli {

/// Shows the preparation's progress on stderr when it is a terminal, and
/// turns the progress dialog off otherwise. True when the line is shown.
bool showProgressOnTerminal(TbvReport& report);
/// Prepares the report, its progress on the terminal (in the progress dialog
/// inWindow); its error and warnings go to stderr, one line per line of them,
/// and inWindow the error also to the error box. False when it failed.
bool prepareOrReportError(TbvReport& report, bool inWindow = false);

}  // namespace bevaro::cli
