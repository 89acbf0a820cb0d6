// The qr2fr command line: one function per command, each registering its
// subcommand; Run parses and dispatches.
#pragma once

namespace CLI {
class App;
}

namespace qr2fr::cli {

// Exit statuses shared by every command.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;
// A batch run stopped by SIGINT or SIGTERM exits with 128 + the signal.

int Run(int argc, char** argv);

// Each adds its subcommand to app; the callback stores the exit status in
// *status.
void AddInspectCommand(CLI::App& app, int* status);
void AddResaveCommand(CLI::App& app, int* status);
void AddConvertCommand(CLI::App& app, int* status);
void AddListCommand(CLI::App& app, int* status);
void AddBatchCommand(CLI::App& app, int* status);
void AddRestoreCommand(CLI::App& app, int* status);
void AddLogCommand(CLI::App& app, int* status);
void AddRenderCommand(CLI::App& app, int* status);

}  // namespace qr2fr::cli
