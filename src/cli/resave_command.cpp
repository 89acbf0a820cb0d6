#include <CLI/CLI.hpp>

#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "base/codepage.h"
#include "base/messages.h"
#include "cli/commands.h"
#include "cli/file_io.h"
#include "frmodel/fr_report.h"
#include "frmodel/report_xml.h"

namespace qr2fr::cli {
namespace {

struct ResaveArgs {
  std::string input;
  std::string output;
  std::optional<int> codePage;
};

int Resave(const ResaveArgs& args) {
  try {
    if (args.codePage) SetReportCodePage(*args.codePage);
    TfrxReport report;
    const auto warnings = LoadReportFromXml(report, ReadFile(args.input));
    for (const std::string& warning : warnings) ShowMessage(warning);
    const std::string document = SaveReportToXml(report);
    if (args.output.empty()) {
      std::cout.write(document.data(), static_cast<std::streamsize>(document.size()));
      std::cout.flush();
      if (!std::cout) throw std::runtime_error("cannot write to standard output");
    } else {
      WriteFileAtomically(args.output, document);
    }
    return kExitOk;
  } catch (const std::exception& e) {
    std::cerr << "qr2fr resave: " << args.input << ": " << e.what() << '\n';
    return kExitFailed;
  }
}

}  // namespace

void AddResaveCommand(CLI::App& app, int* status) {
  auto args = std::make_shared<ResaveArgs>();
  CLI::App* command = app.add_subcommand("resave", "Load a report XML document and write it again");
  command->add_option("IN", args->input, "Report document (.fr3)")->required();
  command->add_option("-o,--output", args->output, "Output file (standard output without)");
  command->add_option("--codepage", args->codePage, "Code page of the report texts (default 1250)");
  command->callback([args, status] { *status = Resave(*args); });
}

}  // namespace qr2fr::cli
