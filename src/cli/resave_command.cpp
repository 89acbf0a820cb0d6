/*
 * Implements the resave subcommand: it reads a report XML document, loads it into a TfrxReport,
 * and writes it again with SaveReportToXml. It can also write an account of the run as JSON. The
 * inner Resave does the work and fills the ResaveAccount as it goes, so a failure partway leaves
 * in it whatever was filled so far. The outer Resave times the run, turns an exception into an
 * error line and a failed account, and writes the summary whether or not the resave worked.
 */
#include <CLI/CLI.hpp>

#include <chrono>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "base/codepage.h"
#include "base/messages.h"
#include "cli/code_page_option.h"
#include "cli/commands.h"
#include "cli/file_io.h"
#include "engine/account_json.h"
#include "frmodel/fr_report.h"
#include "frmodel/report_xml.h"

namespace qr2fr::cli {
namespace {

// An empty summary means no account file is written.
struct ResaveArgs {
  std::string input;
  std::string output;
  CodePageOption codePage;
  std::string summary;  // account file, when asked for
};

void Resave(const ResaveArgs& args, ResaveAccount& account) {
  // Applied first, because the account's texts are converted with ReportCodePage.
  args.codePage.Apply();
  account.document = ReportCodePage().FromUtf8(args.input);
  const std::string input = ReadFile(args.input);
  account.sizeBefore = input.size();
  TfrxReport report;
  ReportXmlReading reading = ReadReportXml(report, input);
  // What the written document has otherwise than the read one.
  for (const std::string& change : reading.changes) ShowMessage(change);
  account.changes = std::move(reading.changes);
  account.keptClasses = std::move(reading.keptClasses);
  account.keptAttributes = reading.keptAttributes;
  const std::string document = SaveReportToXml(report);
  account.sizeAfter = document.size();
  if (args.output.empty()) {
    std::cout.write(document.data(), static_cast<std::streamsize>(document.size()));
    std::cout.flush();
    if (!std::cout) throw std::runtime_error("cannot write to standard output");
  } else {
    WriteFileAtomically(args.output, document);
  }
}

// Returns kExitOk or kExitFailed from the resave. A failed summary write returns kExitFailed even
// when the resave itself succeeded.
int Resave(const ResaveArgs& args) {
  const auto start = std::chrono::steady_clock::now();
  ResaveAccount account;
  int status = kExitOk;
  try {
    Resave(args, account);
  } catch (const std::exception& e) {
    std::cerr << "qr2fr resave: " << args.input << ": " << e.what() << '\n';
    // Only the failure path sets resaved here.
    account.resaved = false;
    account.detail = ReportCodePage().FromUtf8(e.what());
    status = kExitFailed;
  }
  account.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!args.summary.empty()) {
    try {
      WriteFileAtomically(args.summary, ResaveAccountJson(account));
    } catch (const std::exception& e) {
      std::cerr << "qr2fr resave: " << args.summary << ": " << e.what() << '\n';
      return kExitFailed;
    }
  }
  return status;
}

}  // namespace

void AddResaveCommand(CLI::App& app, int* status) {
  auto args = std::make_shared<ResaveArgs>();
  CLI::App* command = app.add_subcommand("resave", "Load a report XML document and write it again");
  command->add_option("IN", args->input, "Report document (.fr3)")->required();
  command->add_option("-o,--output", args->output, "Output file (standard output without)");
  args->codePage.AddTo(*command);
  command->add_option("--summary", args->summary,
                      "Write what the resave changes and keeps (JSON) to this file");
  command->callback([args, status] { *status = Resave(*args); });
}

}  // namespace qr2fr::cli
