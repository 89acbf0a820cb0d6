/*
 * Turns a TBatchRun's callbacks into console output. The constructor hooks OnLog, OnReportDone and
 * OnProgress, and the destructor unhooks them, so the run never calls a destroyed console. The log
 * goes to out_ and progress to err_. Every log or message write first clears a progress line
 * standing on the terminal, so the two never share a line. Progress is throttled, and the last
 * figures are kept so that Finish can print them when standard error is no terminal.
 */
#include "cli/batch_console.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <iostream>

#include "base/codepage.h"

namespace qr2fr::cli {
namespace {

// A terminal redraws its line at most this often.
constexpr std::chrono::milliseconds kRedrawInterval{100};
// A carriage return, then the terminal escape that erases to the end of the line.
constexpr const char* kClearLine = "\r\033[K";

std::string Duration(double seconds) {
  // Rounded to whole seconds: 3725 gives "1:02:05", 65 gives "1:05".
  const long long total = std::llround(seconds);
  char text[32];
  if (total >= 3600)
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", total / 3600, total / 60 % 60,
                  total % 60);
  else
    std::snprintf(text, sizeof text, "%lld:%02lld", total / 60, total % 60);
  return text;
}

std::string Rate(double perSecond) {
  char text[32];
  // One decimal below 10: 3.42 gives "3.4/s", 12.6 gives "13/s".
  std::snprintf(text, sizeof text, perSecond < 10 ? "%.1f/s" : "%.0f/s", perSecond);
  return text;
}

// At most width characters of UTF-8 text, never cutting one in two.
std::string CutToWidth(const std::string& text, std::size_t width) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // UTF-8 continuation bytes do not count. The cut falls where character width plus one starts,
    // so width 2 on "abc" gives "ab".
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (characters++ == width) return text.substr(0, i);
  }
  return text;
}

std::size_t StderrWidth() {
  winsize size{};
  // 80 columns when standard error is no terminal or reports zero columns.
  if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

std::string OutcomeWords(ReportOutcome outcome) {
  std::string words(OutcomeKey(outcome));
  for (char& c : words)
    if (c == '-') c = ' ';
  return words;
}

// The run's own log names these rows already ("X allready converted",
// "X: not converted: why"); a second line would only repeat it.
bool LoggedByTheRun(ReportOutcome outcome) {
  return outcome == ReportOutcome::AlreadyConverted || outcome == ReportOutcome::NotConverted;
}

}  // namespace

std::string ProgressLine(const BatchProgress& p, std::size_t width) {
  std::string line = "[" + std::to_string(p.done);
  // A negative total shows the count alone, as "[120]".
  if (p.total >= 0) line += "/" + std::to_string(p.total);
  line += "] " + std::to_string(p.counts.converted) + " converted, " +
          std::to_string(p.counts.failed) + " failed";
  if (p.Rate() > 0) line += ", " + Rate(p.Rate());
  if (const auto left = p.SecondsLeft()) line += ", " + Duration(*left) + " left";
  if (!p.current.empty()) line += "  " + p.current;
  return width > 0 ? CutToWidth(line, width) : line;
}

std::string VerboseLine(const ReportAccount& account) {
  std::string line = ReportCodePage().ToUtf8(account.report) + ": " + OutcomeWords(account.outcome);
  if (account.outcome == ReportOutcome::Converted)
    line += " (" + std::to_string(account.sizeBefore) + " -> " + std::to_string(account.sizeAfter) +
            " bytes)";
  return line;
}

BatchConsole::BatchConsole(TBatchRun& run, Options options)
    : run_(run),
      options_(std::move(options)),
      out_(options_.out ? *options_.out : std::cout),
      err_(options_.err ? *options_.err : std::cerr) {
  // An explicit errIsTerminal overrides isatty.
  terminal_ = options_.errIsTerminal.value_or(isatty(STDERR_FILENO) != 0);
  if (!options_.terminalWidth) options_.terminalWidth = StderrWidth;
  enabled_ = options_.progress == ProgressMode::Always ||
             (options_.progress == ProgressMode::Auto && terminal_);
  run.OnLog = [this](const std::string& line) {
    // The prefix test is rfind at position 0; substr(14) skips "Stopped after " and leaves the
    // report name. The line then goes to standard error instead of the log.
    if (!stopCause_.empty() && line.rfind("Stopped after ", 0) == 0) {
      Say("stopped by " + stopCause_ + " after " + line.substr(14) +
          "; the reports after it are left as they are");
      return;
    }
    Clear();
    out_ << line << '\n' << std::flush;
  };
  run.OnReportDone = [this](const ReportAccount& account) {
    if (!options_.verbose || LoggedByTheRun(account.outcome)) return;
    Clear();
    out_ << VerboseLine(account) << '\n' << std::flush;
  };
  run.OnProgress = [this](const BatchProgress& progress) { Show(progress); };
}

BatchConsole::~BatchConsole() {
  Clear();
  // Unhooking keeps the run from calling into this object once it is gone.
  run_.OnLog = nullptr;
  run_.OnReportDone = nullptr;
  run_.OnProgress = nullptr;
}

void BatchConsole::Say(const std::string& line) {
  Clear();
  err_ << "qr2fr: " << line << '\n' << std::flush;
}

void BatchConsole::Show(const BatchProgress& progress) {
  if (!enabled_) return;
  // The figures are kept even when throttled; lastPrinted_ false marks them as not yet printed,
  // for Finish.
  last_ = progress;
  lastPrinted_ = false;
  const auto now = std::chrono::steady_clock::now();
  const auto interval = terminal_ ? kRedrawInterval : options_.lineInterval;
  // The first call always shows; after that, a terminal redraws at most every 100 ms, and other
  // streams print per lineInterval.
  if (lastShown_ && now - *lastShown_ < interval) return;
  lastShown_ = now;
  lastPrinted_ = true;
  if (terminal_) {
    // One character short of the width: the cursor never wraps the line.
    const std::size_t width = options_.terminalWidth();
    // A width of 0 or 1 passes 0, which means no cut.
    err_ << kClearLine << ProgressLine(progress, width > 1 ? width - 1 : 0) << std::flush;
    shown_ = true;
  } else {
    err_ << ProgressLine(progress) << '\n' << std::flush;
  }
}

void BatchConsole::Finish() {
  // On a terminal the line is only cleared. Elsewhere the final figures are printed, unless the
  // last Show printed them already.
  if (enabled_ && !terminal_ && last_ && !lastPrinted_) {
    err_ << ProgressLine(*last_) << '\n' << std::flush;
    lastPrinted_ = true;
  }
  Clear();
}

void BatchConsole::Clear() {
  if (shown_) err_ << kClearLine << std::flush;
  shown_ = false;
}

}  // namespace qr2fr::cli
