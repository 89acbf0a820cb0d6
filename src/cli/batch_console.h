// What a batch run shows on the console: its log on standard output, one
// progress line on standard error (redrawn in place on a terminal, printed
// now and then elsewhere when asked for), and with verbose a line per row
// naming what became of it where the log does not already.
#pragma once

#include <chrono>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

#include "app/batch_run.h"

namespace qr2fr::cli {

enum class ProgressMode {
  Auto,    // on a terminal only
  Always,  // also when standard error is no terminal
  Never,
};

// "[120/8005] 118 converted, 1 failed, 3.4/s, 39:05 left  invoice-1609",
// cut to width characters when width is above 0.
std::string ProgressLine(const BatchProgress& progress, std::size_t width = 0);

// "invoice-1609: converted": a row's name and what became of it.
std::string VerboseLine(const ReportAccount& account);

class BatchConsole {
 public:
  struct Options {
    ProgressMode progress = ProgressMode::Auto;
    bool verbose = false;
    // Where the log and the progress go, and whether the latter is a
    // terminal (and how wide); the process's own by default.
    std::ostream* out = nullptr;
    std::ostream* err = nullptr;
    std::optional<bool> errIsTerminal;
    std::function<std::size_t()> terminalWidth;
    // Lines printed elsewhere than on a terminal, at most this often.
    std::chrono::milliseconds lineInterval{10000};
  };

  BatchConsole(TBatchRun& run, Options options);
  ~BatchConsole();
  BatchConsole(const BatchConsole&) = delete;
  BatchConsole& operator=(const BatchConsole&) = delete;

  // A line of the program's own on standard error, after clearing the
  // progress line.
  void Say(const std::string& line);
  // Takes the progress line off the terminal; the last figures are printed
  // as a line elsewhere.
  void Finish();
  // The run's "Stopped after REPORT" line is said on standard error
  // instead, as "stopped by CAUSE after REPORT".
  void SetStopping(std::string cause) { stopCause_ = std::move(cause); }

 private:
  void Show(const BatchProgress& progress);
  void Clear();

  TBatchRun& run_;
  Options options_;
  std::ostream& out_;
  std::ostream& err_;
  bool terminal_ = false;
  bool enabled_ = false;
  bool shown_ = false;  // a line stands on the terminal
  std::string stopCause_;
  std::optional<std::chrono::steady_clock::time_point> lastShown_;
  std::optional<BatchProgress> last_;
  bool lastPrinted_ = false;
};

}  // namespace qr2fr::cli
