// The batch conversion run over the report table tQV_Reports: connect with the
// login given, list the reports, convert every one not yet converted and
// write each result back into its row at once. No widget in here: the main
// window and the command line drive the very same run through its callbacks.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/conversion_choices.h"
#include "app/report_table.h"
#include "base/component.h"
#include "engine/conversion_account.h"

namespace qr2fr {

class TkvDatabase;
class TkvDataSource;
class TPlaceholderDatasets;
class BackupStore;

inline constexpr const char* kMainCaption = "Quick report -> Fast report converter";

// What the panel of the main window holds when a command starts.
struct BatchLogin {
  std::string username;
  std::string password;
  std::string server;
  std::string database;
  bool windowsAuth = false;

  // The server as a page or a log may name it: what it is, never a secret;
  // empty when the text names no server.
  std::string ServerShown() const;
};

struct BatchOptions {
  int reportCount = 0;  // 0 or below: every report
  ConversionChoices conversion;
  // Log a failing report and go on instead of ending the run at that row.
  bool keepGoing = false;
  // Convert without writing anything to the database; with dryRunOutput set,
  // each result goes to dryRunOutput/<report>.fr3.
  bool dryRun = false;
  std::filesystem::path dryRunOutput;
  // Originals: a run that writes saves each row's stored report before the
  // row is written, in backupDir when set, else in a new folder of its own
  // under backupRoot (DefaultBackupRoot() when empty). A run that keeps
  // nothing in a folder of its own removes that folder at the end. Off:
  // nothing is kept.
  bool keepOriginals = true;
  std::filesystem::path backupDir;
  std::filesystem::path backupRoot;
};

// How far a run is, for a progress bar or line.
struct BatchProgress {
  int done = 0;          // reports finished
  long long total = -1;  // reports in the list; -1 when unknown
  std::string current;   // the report being converted (UTF-8); empty after it
  OutcomeCounts counts;  // of the reports finished
  double seconds = 0;    // since the run started converting

  // Reports per second so far; 0 before the first is done.
  double Rate() const;
  // Seconds until the last report at the rate so far; nullopt when unknown.
  std::optional<double> SecondsLeft() const;
};

// How a run ended, with how many of its reports came to each outcome (from
// their accounts).
struct BatchSummary : OutcomeCounts {
  bool finished = false;  // "Finished" was logged
  bool stopped = false;   // ended early on request
};

// One column of the report list, after the query's field.
struct ListColumn {
  std::string name;
  bool binary = false;
};

// One row of the report list as shown: binary values as their size.
struct ListRow {
  std::vector<std::string> values;  // UTF-8 text of each column
  std::string report;
  std::string formName;
  std::uint64_t dataSize = 0;
  bool converted = false;
  report_table::ReportState state = report_table::ReportState::Empty;
};

// How many rows of the list are in each state.
struct ListStateCounts {
  int stored = 0;  // still to be converted
  int converted = 0;
  int empty = 0;
};

class TBatchRun {
 public:
  TBatchRun();
  ~TBatchRun();
  TBatchRun(const TBatchRun&) = delete;
  TBatchRun& operator=(const TBatchRun&) = delete;

  BatchLogin login;
  BatchOptions options;

  // Called with each log line (UTF-8).
  std::function<void(const std::string&)> OnLog;
  // Called with the window caption to show.
  std::function<void(const std::string&)> OnCaption;
  // Lets the caller handle pending window messages once per report.
  std::function<void()> OnProcessMessages;
  // The report list's columns were rebuilt from the query's fields.
  std::function<void(const std::vector<ListColumn>&)> OnColumns;
  // A row was visited by the run (before conversion) and, after it, its outcome.
  std::function<void(const ListRow&)> OnRow;
  // What became of a visited row: its account, texts in the reports' code page.
  std::function<void(const ReportAccount&)> OnReportDone;
  // A row's report was converted and its document delivered (into the row,
  // to a dry run's file, or nowhere in a dry run): the stored report and the
  // document, for whoever draws them side by side. The account may be told
  // more here (its difference); the report's place in the run is
  // Accounts().size().
  std::function<void(ReportAccount&, const std::string& stored, const std::string& document)>
      OnConverted;
  // Before each report of a run and after it.
  std::function<void(const BatchProgress&)> OnProgress;

  std::string ReportListSQL() const;
  // (Re)connects with login and opens the report query. Throws on connection
  // and query errors.
  void OpenReportList();
  // "Open dataset": false when no dataset opened.
  bool ShowReportList();
  // "  Convert reports". Throws the error of the row that ended the run
  // (without keepGoing); the caption is set back in any case.
  BatchSummary ConvertReports();
  // Converts the row the list stands on and writes it back.
  ReportAccount ConvertCurrentReport();
  void Log(const std::string& text);

  // Calls OnRow for every row of the open list (the list ends at its end).
  // Sizes and states come from the server; no stored report is read.
  void ReadListRows();
  // Rows of the open list in each state, read as ReadListRows does (the list
  // ends at its end).
  ListStateCounts CountListStates();
  // Columns of the open list.
  std::vector<ListColumn> Columns() const;
  // Rows of the open list, or -1 when unknown.
  long long ListCount() const;

  // The account of every report the last run visited, also when it ended on
  // an error.
  const std::vector<ReportAccount>& Accounts() const { return accounts_; }

  // Makes the folder the next run keeps its originals in, so that it can be
  // named before the run starts (a run makes it itself otherwise); empty
  // when the run will keep none (options, dry run). Uses login and options
  // as they are now. Throws std::runtime_error naming the folder.
  std::filesystem::path PrepareBackupFolder();
  // Removes a prepared folder that kept nothing, for a run not started.
  void DiscardBackupFolder();
  // The folder where the last run that writes keeps its originals (while it
  // runs, and after it when it kept any); empty when it keeps none.
  const std::filesystem::path& BackupFolder() const { return backupFolder_; }
  // Originals the last run kept there.
  int KeptOriginals() const { return keptOriginals_; }

  // Ends the run after the report being converted.
  void RequestStop() { stopRequested_ = true; }
  bool StopRequested() const { return stopRequested_; }
  bool Running() const { return running_; }

  // The OnFoundDataset handler given to every converter.
  void CreateFormAndDataset(const std::string& Formname, const std::string& DsetName);
  TPlaceholderDatasets& Placeholders() const { return *placeholders_; }
  TkvDataSource& dsource() const { return *dsource_; }

 private:
  // Backup store, dry-run folder and accounts, fresh for a run.
  void PrepareRun();
  // A folder of the run's own that kept nothing is removed.
  void FinishBackup();
  void ReportProgress(const std::string& current);
  // The account of the row the list stands on. A failure ends the run here,
  // throwing an error that names the report, unless the run keeps going.
  ReportAccount VisitRow(const std::string& report);
  // The converted document goes to a file (dry run) or into the row.
  void Deliver(const std::string& report, const std::string& stored, const std::string& xml);
  BatchSummary Summary(bool finished, bool stopped) const;
  // The row the list stands on; reportData, when given, is the row's
  // stored report as it now stands.
  ListRow CurrentRow(const std::string* reportData) const;

  ComponentRef<TComponent> window_;
  ComponentRef<TkvDatabase> db_;
  ComponentRef<TkvDataSource> dsource_;
  std::unique_ptr<TPlaceholderDatasets> placeholders_;
  std::unique_ptr<BackupStore> backup_;
  std::filesystem::path backupFolder_;
  bool ownBackupFolder_ = false;
  bool backupPrepared_ = false;
  int keptOriginals_ = 0;
  std::chrono::steady_clock::time_point runStart_;
  long long runTotal_ = -1;
  OutcomeCounts runCounts_;
  std::set<std::string> dryRunNames_;
  std::vector<ReportAccount> accounts_;
  bool stopRequested_ = false;
  bool running_ = false;
  bool recordedBefore_ = false;
};

}  // namespace qr2fr
