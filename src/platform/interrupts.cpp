/*
 * Blocks SIGINT, SIGTERM and SIGHUP in the calling thread, so threads started afterwards inherit
 * the mask, and waits for them on a detached thread. That thread restores default handling,
 * removes temporary files, writes the message, then raises the same signal.
 */
#include "platform/interrupts.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <thread>

#include "platform/temporary_files.h"

namespace bevaro {

void endCleanlyOnInterrupt(std::string message) {
  ::signal(SIGXFSZ, SIG_IGN);
  sigset_t interrupts;
  sigemptyset(&interrupts);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&interrupts, s);
  pthread_sigmask(SIG_BLOCK, &interrupts, nullptr);
  message += '\n';
  std::thread([interrupts, message = std::move(message)] {
    int signal = 0;
    if (sigwait(&interrupts, &signal) != 0) return;
    // From here a further signal takes its default course on this thread.
    for (int s : {SIGINT, SIGTERM, SIGHUP}) ::signal(s, SIG_DFL);
    pthread_sigmask(SIG_UNBLOCK, &interrupts, nullptr);
    removeTemporaryFilesBeforeExit();
    [[maybe_unused]] const auto written = ::write(STDERR_FILENO, message.data(), message.size());
    ::raise(signal);
    ::_exit(128 + signal);
  }).detach();
}

}  // namespace bevaro
