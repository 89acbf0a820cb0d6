/*
 * Installs one handler for SIGINT and SIGTERM that only stores the signal number in a sig_atomic_t
 * flag. The previous actions are saved and put back by the destructor.
 */
#include "cli/stop_signals.h"

#include <signal.h>

namespace qr2fr::cli {
namespace {

volatile std::sig_atomic_t received = 0;

extern "C" void OnStopSignal(int signal) {
  received = signal;
}

}  // namespace

StopSignals::StopSignals() {
  // Cleared so that a signal received during an earlier object's lifetime is not reported.
  received = 0;
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  // Reads and writes go on; the run looks at the flag between reports.
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, &previousInt_);
  sigaction(SIGTERM, &action, &previousTerm_);
}

StopSignals::~StopSignals() {
  sigaction(SIGINT, &previousInt_, nullptr);
  sigaction(SIGTERM, &previousTerm_, nullptr);
}

int StopSignals::Received() const {
  return received;
}

std::string StopSignals::Name(int signal) {
  switch (signal) {
    case SIGINT:
      return "SIGINT";
    case SIGTERM:
      return "SIGTERM";
    default:
      return "signal " + std::to_string(signal);
  }
}

}  // namespace qr2fr::cli
