#include <CLI/CLI.hpp>

#include "cli/commands.h"

namespace qr2fr::cli {

// Not built yet.
void AddResaveCommand(CLI::App& app, int* status) {}

}  // namespace qr2fr::cli
