#pragma once
// Interrupts (Ctrl+C, a kill, a closed terminal) end the process at once and
// cleanly: every temporary file it has open is removed, so old outputs stay
// as they were and nothing is left beside them.

#include <string>

namespace bevaro {

/// From now on SIGINT, SIGTERM and SIGHUP remove the process's temporary files,
/// print message (one line, UTF-8) on stderr and end the process by the same
/// signal, so the shell sees 128 + its number. A second signal while that
/// happens ends the process at once. Call it first in main, before any thread
/// starts: the signals are blocked in every thread and answered by one of their
/// own, which may take locks as no signal handler may. A file size limit then
/// fails the write with its reason instead of killing the process.
void endCleanlyOnInterrupt(std::string message);

}  // namespace bevaro
