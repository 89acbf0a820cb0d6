#include <unistd.h>

#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/placeholder_datasets.h"
#include "base/application.h"
#include "base/codepage.h"
#include "base/messages.h"
#include "cli/background_writer.h"
#include "cli/commands.h"
#include "cli/file_io.h"
#include "cli/placeholder_discovery.h"
#include "data/kv_database.h"
#include "engine/account_json.h"
#include "engine/report_conversion.h"
#include "qrmodel/references.h"

namespace qr2fr::cli {
namespace {

namespace fs = std::filesystem;

// Progress lines only pay off for more than a handful of reports.
constexpr std::size_t kProgressThreshold = 3;

struct ConvertArgs {
  std::vector<std::string> reports;
  std::string output;
  std::string form;
  std::string table;
  std::string setFont;
  std::optional<int> decreaseFont;
  std::optional<int> codePage;
  std::string summary;  // account file, when asked for
};

int ConvertAll(const ConvertArgs& args) {
  if (args.codePage) {
    try {
      SetReportCodePage(*args.codePage);
    } catch (const std::exception&) {
      std::cerr << "qr2fr: unsupported code page " << *args.codePage << '\n';
      return kExitUsage;
    }
  }
  ConversionOptions options;
  options.formName = args.form;
  options.tablePath = args.table;
  if (!args.setFont.empty()) options.fontName = ReportCodePage().FromUtf8(args.setFont);
  options.decreaseFontSize = args.decreaseFont;

  const bool toFolder =
      args.reports.size() > 1 || (!args.output.empty() && fs::is_directory(args.output));
  if (toFolder) {
    if (args.output.empty()) {
      std::cerr << "qr2fr: converting several reports needs -o DIR\n";
      return kExitUsage;
    }
    std::error_code ec;
    fs::create_directories(args.output, ec);
    if (!fs::is_directory(args.output)) {
      std::cerr << "qr2fr: cannot create the folder " << args.output << '\n';
      return kExitFailed;
    }
  }

  PlaceholderDiscovery discovery;
  const bool progress = args.reports.size() > kProgressThreshold && isatty(STDERR_FILENO);
  int failures = 0;
  std::vector<ReportAccount> accounts;
  BackgroundWriter writer;
  // A file that cannot be written fails its report after the conversion.
  auto reportWriteFailures = [&](std::vector<BackgroundWriter::Failure> failed) {
    for (BackgroundWriter::Failure& failure : failed) {
      ++failures;
      std::cerr << "qr2fr: " << args.reports[failure.ticket] << ": " << failure.message << '\n';
      ReportAccount& account = accounts[failure.ticket];
      account.outcome = ReportOutcome::Failed;
      account.detail = ReportCodePage().FromUtf8(failure.message);
    }
  };
  for (std::size_t i = 0; i < args.reports.size(); ++i) {
    reportWriteFailures(writer.TakeFailures());
    const std::string& path = args.reports[i];
    if (progress) std::cerr << "[" << i + 1 << "/" << args.reports.size() << "] " << path << '\n';
    const ReportMessages messages([&path](const std::string& text) {
      std::cerr << "qr2fr: " << path << ": " << text << '\n';
    });
    ReportAccount& account = accounts.emplace_back();
    account.report = ReportCodePage().FromUtf8(path);
    // An input may be the output of an earlier report of this run.
    if (fs::path(path).extension() == ".fr3") reportWriteFailures(writer.Finish());
    try {
      std::string stored = ReadFile(path);
      account.sizeBefore = stored.size();
      std::string xml =
          ConvertStoredReport(std::move(stored), options, discovery.Handler(), &account);
      if (toFolder)
        writer.Write(i, fs::path(args.output) / (fs::path(path).stem().string() + ".fr3"),
                     std::move(xml));
      else if (!args.output.empty())
        WriteFileAtomically(args.output, xml);
      else
        std::cout << xml << std::flush;
    } catch (const std::exception& e) {
      ++failures;
      std::cerr << "qr2fr: " << path << ": " << e.what() << '\n';
      // A file that cannot be read or written fails here, not in the converter.
      if (account.outcome == ReportOutcome::Converted) {
        account.outcome = ReportOutcome::Failed;
        account.detail = ReportCodePage().FromUtf8(e.what());
      }
    }
  }
  reportWriteFailures(writer.Finish());
  if (failures && args.reports.size() > 1)
    std::cerr << "qr2fr: " << failures << " of " << args.reports.size() << " reports failed\n";
  if (args.reports.size() > 1)
    std::cerr << "qr2fr: " << ReportCodePage().ToUtf8(SummaryLine(accounts)) << '\n';
  if (!args.summary.empty()) {
    try {
      WriteFileAtomically(args.summary, AccountJson("convert", accounts));
    } catch (const std::exception& e) {
      std::cerr << "qr2fr: " << args.summary << ": " << e.what() << '\n';
      return kExitFailed;
    }
  }
  return failures ? kExitFailed : kExitOk;
}

}  // namespace

void AddConvertCommand(CLI::App& app, int* status) {
  auto args = std::make_shared<ConvertArgs>();
  CLI::App* cmd = app.add_subcommand("convert", "Convert stored reports into FastReport XML");
  cmd->add_option("REPORT", args->reports, "Stored report file(s)")->required();
  cmd->add_option("-o,--output", args->output,
                  "Output file (one report) or folder (DIR/<name>.fr3 for each report)");
  cmd->add_option("--form", args->form, "Form name the field-name conversion table applies to");
  cmd->add_option("--table", args->table, "Field-name conversion table file");
  cmd->add_option("--set-font", args->setFont, "Give every text object this font");
  cmd->add_option("--decrease-font", args->decreaseFont,
                  "Make every text object this many points smaller");
  cmd->add_option("--codepage", args->codePage, "Code page of the reports' texts (default 1250)")
      ->check(CLI::Range(1, 65535));
  cmd->add_option("--summary", args->summary,
                  "Write the account of every report (JSON) to this file");
  cmd->callback([args, status] { *status = ConvertAll(*args); });
}

}  // namespace qr2fr::cli
