// Puts the stored reports saved by a batch run back into their rows, but only
// into rows that still hold exactly what that run wrote.
#pragma once

#include <filesystem>

#include "app/batch_run.h"

namespace qr2fr {

struct RestoreSummary {
  int restored = 0;
  int unchanged = 0;  // the row already holds its stored report
  int leftAlone = 0;  // the row changed since the run, or is gone
};

// Logs one line per backed-up report through run.OnLog. With dryRun nothing
// is written. Throws on connection errors and unreadable backups.
RestoreSummary RestoreReports(TBatchRun& run, const std::filesystem::path& backupDir, bool dryRun);

}  // namespace qr2fr
