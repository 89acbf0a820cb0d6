// SIGINT and SIGTERM ask a running batch to stop after the report at hand
// instead of ending the program, for as long as an object of this class
// lives.
#pragma once

#include <csignal>
#include <string>

namespace qr2fr::cli {

class StopSignals {
 public:
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // The last signal received since this object was made, or 0.
  int Received() const;
  // 130 for SIGINT, 143 for SIGTERM: what a shell reports for a program
  // those signals ended.
  static int ExitStatus(int signal) { return 128 + signal; }
  static std::string Name(int signal);

 private:
  struct sigaction previousInt_ {};
  struct sigaction previousTerm_ {};
};

}  // namespace qr2fr::cli
