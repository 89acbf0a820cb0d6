#include <unistd.h>

#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/codepage.h"
#include "base/messages.h"
#include "cli/background_writer.h"
#include "cli/command_review.h"
#include "cli/commands.h"
#include "cli/conversion_args.h"
#include "cli/file_io.h"
#include "cli/placeholder_discovery.h"
#include "engine/account_json.h"
#include "engine/report_conversion.h"

namespace qr2fr::cli {
namespace {

namespace fs = std::filesystem;

// Progress lines only pay off for more than a handful of reports.
constexpr std::size_t kProgressThreshold = 3;

struct ConvertArgs {
  std::vector<std::string> reports;
  std::string output;
  ConversionArgs conversion;
  std::string summary;                                     // account file, when asked for
  std::string review;                                      // review folder, when asked for
  std::vector<std::pair<std::string, std::string>> given;  // the options, for the review
};

// Several reports, or a folder as -o, give DIR/<name>.fr3 each.
bool WritesToFolder(const ConvertArgs& args) {
  return args.reports.size() > 1 || (!args.output.empty() && fs::is_directory(args.output));
}

// kExitOk once the output folder is there.
int MakeOutputFolder(const std::string& output) {
  if (output.empty()) {
    std::cerr << "qr2fr: converting several reports needs -o DIR\n";
    return kExitUsage;
  }
  std::error_code ec;
  fs::create_directories(output, ec);
  if (!fs::is_directory(output)) {
    std::cerr << "qr2fr: cannot create the folder " << output << ": "
              << (ec ? ec.message() : "a file of that name is in the way") << '\n';
    return kExitFailed;
  }
  return kExitOk;
}

// One run of convert over its report files: each report's account, the
// documents written as the run goes on, the failures counted.
class ConvertRun {
 public:
  ConvertRun(const ConvertArgs& args, bool toFolder)
      : args_(args),
        review_(args.review),
        toFolder_(toFolder),
        options_(args.conversion.Options()),
        progress_(args.reports.size() > kProgressThreshold && isatty(STDERR_FILENO)) {}

  void ConvertEach() {
    for (std::size_t i = 0; i < args_.reports.size(); ++i) ConvertReport(i);
  }

  // Waits for the files still being written; then the summary and the
  // account file. The command's exit status.
  int Finish() {
    AccountForWriteFailures(writer_.Finish());
    const std::size_t count = args_.reports.size();
    if (failures_ && count > 1)
      std::cerr << "qr2fr: " << failures_ << " of " << count << " reports failed\n";
    const std::string summary = ReportCodePage().ToUtf8(SummaryLine(accounts_));
    if (count > 1) std::cerr << "qr2fr: " << summary << '\n';
    review::RunDescription run;
    run.command = "convert";
    run.summary = summary;
    run.options = args_.given;
    if (!FinishReview(review_, std::move(run), accounts_)) return kExitFailed;
    if (!args_.summary.empty()) {
      try {
        WriteFileAtomically(args_.summary, AccountJson("convert", accounts_));
      } catch (const std::exception& e) {
        std::cerr << "qr2fr: " << args_.summary << ": " << e.what() << '\n';
        return kExitFailed;
      }
    }
    return failures_ ? kExitFailed : kExitOk;
  }

 private:
  void ConvertReport(std::size_t i) {
    AccountForWriteFailures(writer_.TakeFailures());
    const std::string& path = args_.reports[i];
    if (progress_) std::cerr << "[" << i + 1 << "/" << args_.reports.size() << "] " << path << '\n';
    ReportMessages messages([&path](const std::string& text) {
      std::cerr << "qr2fr: " << path << ": " << text << '\n';
    });
    ReportAccount& account = accounts_.emplace_back();
    account.report = ReportCodePage().FromUtf8(path);
    // An input may be the output of an earlier report of this run.
    if (fs::path(path).extension() == ".fr3") AccountForWriteFailures(writer_.Finish());
    try {
      std::string stored = ReadFile(path);
      account.sizeBefore = stored.size();
      if (!review_.Active()) {
        Output(i, ConvertStoredReport(std::move(stored), options_, discovery_.Handler(), &account));
        return;
      }
      std::string xml = ConvertStoredReport(stored, options_, discovery_.Handler(), &account);
      review_.Draw(i, account, stored, xml);
      Output(i, std::move(xml));
    } catch (const std::exception& e) {
      ++failures_;
      std::cerr << "qr2fr: " << path << ": " << e.what() << '\n';
      // A file that cannot be read or written fails here, not in the converter.
      if (account.outcome == ReportOutcome::Converted) Fail(account, e.what());
    }
  }

  void Output(std::size_t i, std::string xml) {
    if (toFolder_)
      writer_.Write(i,
                    fs::path(args_.output) / (fs::path(args_.reports[i]).stem().string() + ".fr3"),
                    std::move(xml));
    else if (!args_.output.empty())
      WriteFileAtomically(args_.output, xml);
    else
      std::cout << xml << std::flush;
  }

  // A file that cannot be written fails its report after the conversion.
  void AccountForWriteFailures(const std::vector<BackgroundWriter::Failure>& failed) {
    for (const BackgroundWriter::Failure& failure : failed) {
      ++failures_;
      std::cerr << "qr2fr: " << args_.reports[failure.ticket] << ": " << failure.message << '\n';
      Fail(accounts_[failure.ticket], failure.message);
    }
  }

  static void Fail(ReportAccount& account, const std::string& message) {
    account.outcome = ReportOutcome::Failed;
    account.detail = ReportCodePage().FromUtf8(message);
  }

  const ConvertArgs& args_;
  review::RunReview review_;  // first: it makes the application object drawing needs
  const bool toFolder_;
  const ConversionOptions options_;
  const bool progress_;
  PlaceholderDiscovery discovery_;
  std::vector<ReportAccount> accounts_;
  int failures_ = 0;
  BackgroundWriter writer_;
};

int ConvertAll(const ConvertArgs& args) {
  if (!args.conversion.codePage.ApplyOrSay("qr2fr")) return kExitUsage;
  const bool toFolder = WritesToFolder(args);
  if (toFolder)
    if (const int status = MakeOutputFolder(args.output); status != kExitOk) return status;
  std::optional<ConvertRun> run;
  try {
    run.emplace(args, toFolder);
  } catch (const std::exception& e) {
    std::cerr << "qr2fr: " << e.what() << '\n';
    return kExitFailed;
  }
  run->ConvertEach();
  return run->Finish();
}

}  // namespace

void AddConvertCommand(CLI::App& app, int* status) {
  auto args = std::make_shared<ConvertArgs>();
  CLI::App* cmd = app.add_subcommand("convert", "Convert stored reports into FastReport XML");
  cmd->add_option("REPORT", args->reports, "Stored report file(s)")->required();
  cmd->add_option("-o,--output", args->output,
                  "Output file (one report) or folder (DIR/<name>.fr3 for each report)");
  args->conversion.AddTo(*cmd, true);
  cmd->add_option("--summary", args->summary,
                  "Write the account of every report (JSON) to this file");
  cmd->add_option("--review", args->review,
                  "Write a review page to DIR: each report beside its conversion, worst first")
      ->type_name("DIR");
  cmd->callback([args, status, cmd] {
    args->given = GivenOptions(*cmd);
    *status = ConvertAll(*args);
  });
}

}  // namespace qr2fr::cli
