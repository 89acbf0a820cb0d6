/*
 * Walks a batch run's report list and puts each backed-up report back into its row when the row's
 * current data hashes to what the conversion wrote. The hash decides each row: the old hash means
 * unchanged, the new hash means restore, and anything else means left alone. Backups with no
 * matching row are counted as left alone afterwards.
 */
#include "app/restore_run.h"

#include <map>
#include <set>

#include "app/backup_store.h"
#include "app/report_rows.h"

namespace qr2fr {

RestoreSummary RestoreReports(TBatchRun& run, const std::filesystem::path& backupDir, bool dryRun) {
  const BackupStore store(backupDir, BackupFolder::MustExist);
  const std::map<std::string, BackupEntry> entries = store.Entries();
  RestoreSummary summary;
  run.options.reportCount = 0;
  run.OpenReportList();
  if (!ReportListActive(run.dsource())) {
    run.Log("Dataset not opened");
    return summary;
  }
  std::set<std::string> seen;
  while (!ReportListEof(run.dsource())) {
    const std::string report = RowReportName(run.dsource());
    const auto entry = entries.find(report);
    // seen.insert is true only for the first row with this report name, so a later duplicate row
    // is neither compared nor written.
    if (entry != entries.end() && seen.insert(report).second) {
      const std::string current = Sha256Hex(RowReportData(run.dsource()));
      // The old-hash test comes first, so a backup whose old and new hashes are equal counts as
      // unchanged and is never written.
      if (current == entry->second.oldSha256) {
        run.Log(report + ": already holds its stored report");
        ++summary.unchanged;
      } else if (current != entry->second.newSha256) {
        run.Log(report + ": changed since the conversion; left alone");
        ++summary.leftAlone;
      } else {
        const std::string content = store.Content(entry->second);
        if (!dryRun) WriteRowReportData(run.dsource(), content);
        run.Log(report + (dryRun ? ": would be restored" : ": restored"));
        ++summary.restored;
      }
    }
    ReportListNext(run.dsource());
  }
  for (const auto& [report, entry] : entries)
    if (!seen.count(report)) {
      run.Log(report + ": no such report in the table; left alone");
      ++summary.leftAlone;
    }
  return summary;
}

}  // namespace qr2fr
