// The console of a batch run: the progress line's words, where the log and
// the progress go, a terminal's line redrawn and cleared, and lines now and
// then elsewhere.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "app/batch_run.h"
#include "base/codepage.h"
#include "cli/batch_console.h"
#include "support/clean_state.h"

namespace qr2fr::cli {
namespace {

using testing::HasSubstr;
using testing::Not;

// Builds the progress values that ProgressLine reads. A negative total, as in the last case below,
// drops the total and the time left from the line.
BatchProgress Progress(int done, long long total, const std::string& current, double seconds,
                       int converted = 0, int failed = 0) {
  BatchProgress p;
  p.done = done;
  p.total = total;
  p.current = current;
  p.seconds = seconds;
  p.counts.converted = converted;
  p.counts.failed = failed;
  return p;
}

TEST(ProgressLine, SaysDoneOfTotalCountsRateAndTimeLeft) {
  // For 120 of 8005 after 40 s the rate is 120 / 40 = 3.0/s, and the 7885 left take 7885 / 3 ≈
  // 2628 s, shown as 43:48. For 10 of 100000 at 1/s, 99990 s becomes 27:46:30. With 0 seconds
  // there is no rate and no time left.
  const std::pair<BatchProgress, std::string> cases[] = {
      {Progress(0, 8005, "invoice-1", 0), "[0/8005] 0 converted, 0 failed  invoice-1"},
      {Progress(120, 8005, "invoice-1609", 40, 118, 1),
       "[120/8005] 118 converted, 1 failed, 3.0/s, 43:48 left  invoice-1609"},
      {Progress(5000, 8005, "", 200, 5000),
       "[5000/8005] 5000 converted, 0 failed, 25/s, 2:00 left"},
      {Progress(10, 100000, "x", 10, 10),
       "[10/100000] 10 converted, 0 failed, 1.0/s, 27:46:30 left  x"},
      {Progress(3, -1, "y", 1, 3), "[3] 3 converted, 0 failed, 3.0/s  y"}};
  for (const auto& [progress, line] : cases) EXPECT_EQ(ProgressLine(progress), line);
}

TEST(ProgressLine, IsCutToTheWidthWithoutSplittingACharacter) {
  // "č" takes two bytes in UTF-8, so a cut by bytes could split it.
  const BatchProgress p = Progress(1, 2, "Račun za področje", 1, 1);
  const std::string whole = ProgressLine(p);
  EXPECT_EQ(ProgressLine(p, 200), whole);
  // "…  Ra" and then the two bytes of "č" do not fit in one character less.
  const std::string cut = ProgressLine(p, 45);
  EXPECT_EQ(cut, whole.substr(0, cut.size()));
  EXPECT_LE(cut.size(), 45u);
  // A UTF-8 lead byte has both top bits set, so the last byte kept must not be one, or half a
  // character would be left at the end.
  EXPECT_NE(static_cast<unsigned char>(cut.back()) & 0xC0, 0xC0);
}

TEST(VerboseLine, NamesTheRowAndWhatBecameOfIt) {
  ReportAccount a;
  // The name is held in the report code page, and the expected lines show VerboseLine giving it
  // back in UTF-8.
  a.report = ReportCodePage().FromUtf8("Račun");
  a.sizeBefore = 5120;
  a.sizeAfter = 18944;
  // Only Converted adds the sizes before and after; every other outcome is a few words after the
  // name.
  const std::pair<ReportOutcome, std::string> cases[] = {
      {ReportOutcome::Converted, "Račun: converted (5120 -> 18944 bytes)"},
      {ReportOutcome::AlreadyConverted, "Račun: already converted"},
      {ReportOutcome::Empty, "Račun: empty"},
      {ReportOutcome::NotConverted, "Račun: not converted"},
      {ReportOutcome::Failed, "Račun: failed"}};
  for (const auto& [outcome, line] : cases) {
    a.outcome = outcome;
    EXPECT_EQ(VerboseLine(a), line);
  }
}

// Wires a BatchConsole to a TBatchRun's callbacks, writing into two string streams. The terminal
// width is fixed at 30, so each drawn line may take at most 29 characters.
class Console : public testing_support::CleanStateTest {
 protected:
  BatchConsole::Options Options(ProgressMode mode, bool terminal) {
    BatchConsole::Options o;
    o.progress = mode;
    o.out = &out_;
    o.err = &err_;
    o.errIsTerminal = terminal;
    o.terminalWidth = [] { return std::size_t{30}; };
    return o;
  }
  // What a run of three reports calls, with a log line in between.
  void ThreeReports() {
    for (int i = 0; i < 3; ++i) {
      // Progress before each report names the current one, and progress after it carries the done
      // count with no name.
      run_.OnProgress(Progress(i, 3, "R" + std::to_string(i), i));
      if (i == 1) run_.OnLog("R1 allready converted");
      ReportAccount account;
      account.report = "R" + std::to_string(i);
      run_.OnReportDone(account);
      run_.OnProgress(Progress(i + 1, 3, "", i + 1, i + 1));
    }
  }

  TBatchRun run_;
  std::ostringstream out_;
  std::ostringstream err_;
};

TEST_F(Console, OnATerminalOneLineIsRedrawnAndClearedBeforeOtherLines) {
  BatchConsole console(run_, Options(ProgressMode::Auto, true));
  ThreeReports();
  console.Finish();
  const std::string err = err_.str();
  // "\r" goes back to the start of the line and "\033[K" clears it, so each drawing replaces the
  // last; this first one is already cut to the width.
  EXPECT_THAT(err, testing::StartsWith("\r\033[K[0/3] 0 converted, 0 fa"));
  EXPECT_THAT(err, testing::EndsWith("\r\033[K"));
  EXPECT_THAT(err, Not(HasSubstr("\n")));
  // Never wider than the terminal less one.
  std::size_t start = 0;
  // Each span from a clear to the next "\r" is one drawing, and each must fit in 29 columns.
  while ((start = err.find("\033[K", start)) != std::string::npos) {
    start += 3;
    const std::size_t end = std::min(err.find('\r', start), err.size());
    EXPECT_LE(end - start, 29u);
  }
  // The log line goes to standard output and never into the progress on standard error.
  EXPECT_EQ(out_.str(), "R1 allready converted\n");
}

TEST_F(Console, ElsewhereProgressOnlyWhenAskedAndThenAsLines) {
  {
    BatchConsole console(run_, Options(ProgressMode::Auto, false));
    ThreeReports();
    console.Finish();
    // Auto on a stream that is not a terminal draws nothing.
    EXPECT_EQ(err_.str(), "");
  }
  {
    auto options = Options(ProgressMode::Always, false);
    BatchConsole console(run_, options);
    ThreeReports();
    console.Finish();
    // The first line at once, the last at the end, none in between.
    EXPECT_EQ(err_.str(),
              "[0/3] 0 converted, 0 failed  R0\n"
              "[3/3] 3 converted, 0 failed, 1.0/s, 0:00 left\n");
  }
  // The Always block left its lines in err_; clearing them lets the Never block expect an empty
  // stream.
  err_.str("");
  {
    BatchConsole console(run_, Options(ProgressMode::Never, true));
    ThreeReports();
    console.Finish();
    // Never draws nothing even on a terminal.
    EXPECT_EQ(err_.str(), "");
  }
}

TEST_F(Console, VerboseNamesEveryRowAndAStopGoesToStandardError) {
  auto options = Options(ProgressMode::Never, false);
  options.verbose = true;
  BatchConsole console(run_, options);
  ThreeReports();
  // After SetStopping, the run's "Stopped after" log becomes the one message on standard error
  // that names the signal, and it does not reach standard output.
  console.SetStopping("SIGTERM");
  run_.OnLog("Stopped after R2");
  EXPECT_EQ(out_.str(),
            "R0: converted (0 -> 0 bytes)\nR1 allready converted\nR1: converted (0 -> 0 bytes)\n"
            "R2: converted (0 -> 0 bytes)\n");
  EXPECT_EQ(err_.str(),
            "qr2fr: stopped by SIGTERM after R2; the reports after it are left as they are\n");
}

}  // namespace
}  // namespace qr2fr::cli

namespace qr2fr::cli {
namespace {

// What the run logs of a row itself, and what verbose adds: never a second
// line for what the log already says.
TEST_F(Console, VerboseAddsALineOnlyWhereTheLogDoesNotNameTheOutcome) {
  const struct {
    ReportOutcome outcome;
    const char* logged;  // by the run, before the row is done
    std::string shown;
  } cases[] = {
      {ReportOutcome::Converted, nullptr, "R: converted (0 -> 0 bytes)\n"},
      {ReportOutcome::AlreadyConverted, "R allready converted", "R allready converted\n"},
      {ReportOutcome::Empty, nullptr, "R: empty\n"},
      {ReportOutcome::NotConverted, "R: not converted: no page", "R: not converted: no page\n"},
      {ReportOutcome::Failed, "R: cannot read it", "R: cannot read it\nR: failed\n"},
  };
  // Each case gets a new console on the same run, and out_ is cleared so that it holds only that
  // case's lines.
  for (const auto& c : cases) {
    out_.str("");
    auto options = Options(ProgressMode::Never, false);
    options.verbose = true;
    BatchConsole console(run_, options);
    // When a case logs something, the log comes before the row is done, as the run itself would
    // send it.
    if (c.logged) run_.OnLog(c.logged);
    ReportAccount account;
    account.report = "R";
    account.outcome = c.outcome;
    run_.OnReportDone(account);
    EXPECT_EQ(out_.str(), c.shown);
  }
}

}  // namespace
}  // namespace qr2fr::cli
