/*
 * Sets up the qr2fr command line and runs the one subcommand that was asked for. Run sends message
 * boxes to standard error, registers eight subcommands, and checks argv[1] against their names
 * before CLI11 parses anything. During parsing, the chosen subcommand's callback runs and writes
 * its exit status into the shared local status. The stack-held message sink is cleared on every
 * return path, so no pointer to it outlives Run. A CLI11 parse error ends in 0 or 2, and any other
 * exception ends in 1.
 */
#include "cli/commands.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <exception>
#include <iostream>

#include "base/codepage.h"
#include "base/messages.h"
#include "base/version.h"

namespace qr2fr::cli {
namespace {

// Message boxes become lines on standard error, in UTF-8.
class StderrSink final : public MessageSink {
 public:
  void ShowMessage(std::string_view text) override {
    std::cerr << ReportCodePage().ToUtf8(text) << '\n';
  }
};

}  // namespace

int Run(int argc, char** argv) {
  StderrSink sink;
  // The sink lives on this stack frame, which is why each return below resets the sink to nullptr
  // first.
  SetMessageSink(&sink);
  CLI::App app{"Converts stored QuickReport reports into FastReport XML documents", "qr2fr"};
  app.set_version_flag("--version", std::string("qr2fr ") + kVersion);
  app.require_subcommand(1);
  // Stays kExitOk unless the callback of the subcommand that runs overwrites it from inside
  // app.parse.
  int status = kExitOk;
  AddInspectCommand(app, &status);
  AddResaveCommand(app, &status);
  AddConvertCommand(app, &status);
  AddListCommand(app, &status);
  AddBatchCommand(app, &status);
  AddRestoreCommand(app, &status);
  AddLogCommand(app, &status);
  AddRenderCommand(app, &status);
  // After the commands: theirs would repeat it.
  app.footer(
      "Each command's options: qr2fr COMMAND --help. Passwords never come from arguments: "
      "QR2FR_PASSWORD, else a prompt on a terminal.\n"
      "Exit status: 0 on success; 1 when an input cannot be read or converted, or a batch run "
      "ended on an error; 2 for wrong usage; 130 or 143 when SIGINT or SIGTERM stopped a batch "
      "run after its current report.");
  // CLI11 would take an unknown command for a stray argument.
  std::string names;
  bool known = false;
  for (const CLI::App* command : app.get_subcommands({})) {
    names += (names.empty() ? "" : ", ") + command->get_name();
    known = known || (argc > 1 && command->get_name() == argv[1]);
  }
  // Arguments starting with '-' are left to CLI11 so that --help and --version still work with no
  // command given.
  if (argc > 1 && argv[1][0] != '-' && !known) {
    std::cerr << "qr2fr: unknown command \"" << argv[1] << "\"; the commands are " << names
              << " (qr2fr --help)\n";
    SetMessageSink(nullptr);
    return kExitUsage;
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // app.exit prints the help, version or error text; it returns 0 for help and version, and
    // every other code becomes kExitUsage.
    const int code = app.exit(e);
    SetMessageSink(nullptr);
    return code == 0 ? kExitOk : kExitUsage;
  } catch (const std::exception& e) {
    std::cerr << "qr2fr: " << e.what() << '\n';
    SetMessageSink(nullptr);
    return kExitFailed;
  }
  SetMessageSink(nullptr);
  return status;
}

}  // namespace qr2fr::cli
