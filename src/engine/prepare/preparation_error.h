#pragma once
// The preparation error reporter: the first error of a preparation is kept,
// with where it happened, and the preparation stops.

#include <string>

namespace bevaro {

/// Records message as the preparation's error unless one is already recorded:
/// sets ErrorFlag, builds ErrorText (the message, the object, band and template
/// page, lines separated by CR) and terminates the report being prepared.
void ReportPreparationError(const std::string& message);

}  // namespace bevaro
