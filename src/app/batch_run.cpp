/*
 * Runs the batch conversion of the report table. TBatchRun owns a window component holding the
 * database, the data source over the report list and the placeholder datasets that conversion asks
 * for, and keeps reference recording on while it lives. ConvertReports opens the list and calls
 * PrepareRun for the backup store, counters and dry-run folder. It then calls VisitRow for each
 * row, which converts through ConvertCurrentReport and writes through Deliver, reporting to the
 * On* callbacks along the way. PrepareBackupFolder may make the backup folder ahead of the run,
 * and FinishBackup ends every run, removing an own folder that kept no original.
 */
#include "app/batch_run.h"

#include <exception>
#include <fstream>
#include <stdexcept>

#include "app/backup_runs.h"
#include "app/backup_store.h"
#include "app/file_names.h"
#include "app/placeholder_datasets.h"
#include "app/report_rows.h"
#include "app/report_table.h"
#include "base/application.h"
#include "base/atomic_file.h"
#include "base/codepage.h"
#include "base/messages.h"
#include "data/connection_spec.h"
#include "data/kv_database.h"
#include "data/kv_datasource.h"
#include "engine/report_conversion.h"
#include "qrmodel/references.h"

namespace qr2fr {
namespace fs = std::filesystem;
namespace {

// Sets a flag for as long as it lives.
class Busy {
 public:
  // The destructor clears the flag on any exit, including when an exception leaves the scope.
  explicit Busy(bool& flag) : flag_(flag) { flag_ = true; }
  ~Busy() { flag_ = false; }
  Busy(const Busy&) = delete;
  Busy& operator=(const Busy&) = delete;

 private:
  bool& flag_;
};

}  // namespace

std::string BatchLogin::ServerShown() const {
  try {
    // The spec is built without the password. A login the spec builder refuses shows as an empty
    // server.
    return BuildConnectionSpec({server, database, username, {}}).display;
  } catch (const std::exception&) {
    return {};
  }
}

double BatchProgress::Rate() const {
  // Reports per second. It stays 0 until a report is done and time has passed.
  return done > 0 && seconds > 0 ? done / seconds : 0;
}

std::optional<double> BatchProgress::SecondsLeft() const {
  if (total < 0 || done <= 0 || seconds <= 0) return std::nullopt;
  // Remaining reports times seconds per report: 10 of 40 done in 20 s gives 30 × 2 = 60 s. A
  // negative total means the total is unknown, and done past the total clamps to 0.
  return static_cast<double>(std::max<long long>(0, total - done)) * seconds / done;
}

TBatchRun::TBatchRun()
    : window_(&Application().Create<TComponent>()), recordedBefore_(qr::RecordReferences()) {
  window_->SetName("MainQRFR");
  db_ = &window_->Create<TkvDatabase>();
  db_->SetName("db");
  dsource_ = &window_->Create<TkvDataSource>();
  dsource_->SetName("dsource");
  SetUpReportListComponents(*db_, *dsource_);
  placeholders_ = std::make_unique<TPlaceholderDatasets>(*window_, *db_);
  // From now on every loaded stream records its references to other modules.
  qr::RecordReferences() = true;
}

TBatchRun::~TBatchRun() {
  // Runs first so that a folder made ahead but never used does not stay behind.
  DiscardBackupFolder();
  qr::RecordReferences() = recordedBefore_;
  // The placeholders were given the window and its database, so they are released before the
  // window is freed.
  placeholders_.reset();
  if (window_) Application().Free(*window_);
}

void TBatchRun::Log(const std::string& text) {
  if (OnLog) OnLog(text);
}

void TBatchRun::CreateFormAndDataset(const std::string& Formname, const std::string& DsetName) {
  placeholders_->CreateFormAndDataset(Formname, DsetName);
}

std::string TBatchRun::ReportListSQL() const {
  return report_table::ListQuery(options.reportCount, report_table::RowLimitFor(login.server));
}

void TBatchRun::OpenReportList() {
  OpenReportQuery(*db_, *dsource_, login, options.reportCount,
                  report_table::RowLimitFor(login.server));
}

std::vector<ListColumn> TBatchRun::Columns() const {
  return ReportColumns(*dsource_);
}

long long TBatchRun::ListCount() const {
  return ReportListCount(*dsource_);
}

bool TBatchRun::ShowReportList() {
  Busy busy(running_);
  Log("Opening dataset");
  OpenReportList();
  if (!ReportListActive(*dsource_)) {
    Log("Dataset not opened");
    return false;
  }
  if (OnColumns) OnColumns(Columns());
  return true;
}

void TBatchRun::ReadListRows() {
  // Reads from the cursor's current row to the end without rewinding, so afterwards the list
  // stands at its end.
  if (!ReportListActive(*dsource_)) return;
  while (!ReportListEof(*dsource_)) {
    const ListRow row = CurrentRow(nullptr);
    if (OnRow) OnRow(row);
    ReportListNext(*dsource_);
  }
}

ListStateCounts TBatchRun::CountListStates() {
  ListStateCounts counts;
  if (!ReportListActive(*dsource_)) return counts;
  while (!ReportListEof(*dsource_)) {
    switch (CurrentRow(nullptr).state) {
      case report_table::ReportState::Stored:
        ++counts.stored;
        break;
      case report_table::ReportState::Converted:
        ++counts.converted;
        break;
      case report_table::ReportState::Empty:
        ++counts.empty;
        break;
    }
    ReportListNext(*dsource_);
  }
  return counts;
}

ListRow TBatchRun::CurrentRow(const std::string* reportData) const {
  return ReadListRow(*dsource_, reportData);
}

BatchSummary TBatchRun::ConvertReports() {
  Busy busy(running_);
  stopRequested_ = false;
  Log("Start converting");
  // Declared first, this guard is destroyed last. FinishBackup therefore runs after the caption is
  // reset, on every return and on exceptions from PrepareRun or VisitRow.
  struct BackupBack {
    TBatchRun& run;
    ~BackupBack() { run.FinishBackup(); }
  } backupBack{*this};
  OpenReportList();
  struct CaptionBack {
    TBatchRun& run;
    ~CaptionBack() {
      if (run.OnCaption) run.OnCaption(kMainCaption);
    }
  } captionBack{*this};
  if (OnColumns) OnColumns(Columns());
  if (!ReportListActive(*dsource_)) {
    Log("Dataset not opened");
    return BatchSummary();
  }
  PrepareRun();
  while (!ReportListEof(*dsource_)) {
    const std::string report = RowReportName(*dsource_);
    if (OnCaption) OnCaption("Converting report: " + report);
    // Progress is reported before the visit with the report's name and after it with none, so done
    // counts a report only once it is finished.
    ReportProgress(report);
    if (OnProcessMessages) OnProcessMessages();
    accounts_.push_back(VisitRow(report));
    // AddOutcome keeps the running counts that progress shows, while Summary counts the accounts
    // afresh.
    AddOutcome(runCounts_, accounts_.back().outcome);
    if (OnReportDone) OnReportDone(accounts_.back());
    ReportProgress({});
    // A stop takes effect only between reports: the current one is finished and the cursor stays
    // on it.
    if (stopRequested_) {
      Log("Stopped after " + report);
      return Summary(false, true);
    }
    ReportListNext(*dsource_);
  }
  Log("Finished");
  return Summary(true, false);
}

std::filesystem::path TBatchRun::PrepareBackupFolder() {
  // Repeated calls before a run return the same folder.
  if (backupPrepared_) return backupFolder_;
  DiscardBackupFolder();
  backupFolder_.clear();
  ownBackupFolder_ = false;
  // Dry runs and runs that keep no originals get no folder and stay unprepared.
  if (options.dryRun || !options.keepOriginals) return {};
  if (!options.backupDir.empty()) {
    // A folder the caller names is used as it is and never removed, because ownBackupFolder_ stays
    // false.
    backupFolder_ = options.backupDir;
  } else {
    backupFolder_ =
        MakeRunBackupFolder(options.backupRoot.empty() ? DefaultBackupRoot() : options.backupRoot,
                            login.server, login.database);
    ownBackupFolder_ = true;
  }
  backupPrepared_ = true;
  return backupFolder_;
}

void TBatchRun::DiscardBackupFolder() {
  // Only an own folder with no open store is removed, and only when run.json is all it holds. The
  // path is forgotten either way.
  if (ownBackupFolder_ && !backup_) {
    RemoveUnusedBackupFolder(backupFolder_);
    backupFolder_.clear();
    ownBackupFolder_ = false;
  }
  backupPrepared_ = false;
}

void TBatchRun::FinishBackup() {
  // keptOriginals_ records what the finished run saved. A folder that saved originals keeps its
  // path in backupFolder_ after the run.
  keptOriginals_ = backup_ ? backup_->Saved() : 0;
  if (ownBackupFolder_ && (!backup_ || backup_->Saved() == 0) &&
      RemoveUnusedBackupFolder(backupFolder_))
    backupFolder_.clear();
  backup_.reset();
  ownBackupFolder_ = false;
  backupPrepared_ = false;
}

void TBatchRun::ReportProgress(const std::string& current) {
  if (!OnProgress) return;
  BatchProgress progress;
  progress.done = static_cast<int>(accounts_.size());
  progress.total = runTotal_;
  progress.current = current;
  progress.counts = runCounts_;
  progress.seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - runStart_).count();
  OnProgress(progress);
}

void TBatchRun::PrepareRun() {
  backup_.reset();
  // Clearing backupPrepared_ after use makes the next PrepareBackupFolder start a new folder
  // instead of returning this one.
  if (!backupPrepared_) PrepareBackupFolder();
  backupPrepared_ = false;
  // BackupStore in its default mode makes the folder when it is missing, as a given backupDir may
  // be.
  if (!backupFolder_.empty()) backup_ = std::make_unique<BackupStore>(backupFolder_);
  runStart_ = std::chrono::steady_clock::now();
  runTotal_ = ListCount();
  // The dry-run output folder is checked before any report is visited, so a bad path fails the run
  // at once.
  if (options.dryRun && !options.dryRunOutput.empty()) {
    std::error_code ec;
    fs::create_directories(options.dryRunOutput, ec);
    if (!fs::is_directory(options.dryRunOutput))
      throw std::runtime_error("cannot create the folder " + options.dryRunOutput.string() + ": " +
                               (ec ? ec.message() : "a file of that name is in the way"));
  }
  dryRunNames_.clear();
  accounts_.clear();
  runCounts_ = {};
}

ReportAccount TBatchRun::VisitRow(const std::string& report) {
  try {
    return ConvertCurrentReport();
  } catch (const std::exception& e) {
    // References the failed report recorded must not reach the next one.
    qr::FoundReferences().clear();
    ReportAccount failed;
    // The report name and the message are turned from UTF-8 into the report code page, as for
    // successful accounts.
    failed.report = ReportCodePage().FromUtf8(report);
    failed.outcome = ReportOutcome::Failed;
    failed.detail = ReportCodePage().FromUtf8(e.what());
    // Without keepGoing, the failed account is recorded here because the throw skips the caller's
    // push. The run then ends with the report named.
    if (!options.keepGoing) {
      accounts_.push_back(std::move(failed));
      throw std::runtime_error(report + ": " + e.what());
    }
    Log(report + ": " + e.what());
    try {
      // The row is shown again with whatever the data source now holds for it.
      if (OnRow) OnRow(CurrentRow(nullptr));
    } catch (const std::exception&) {
      // The row could not be read again; the log names it already.
    }
    return failed;
  }
}

BatchSummary TBatchRun::Summary(bool finished, bool stopped) const {
  BatchSummary summary;
  // Only the OutcomeCounts part of the summary is assigned, and finished and stopped are set after
  // it.
  static_cast<OutcomeCounts&>(summary) = CountOutcomes(accounts_);
  summary.finished = finished;
  summary.stopped = stopped;
  return summary;
}

ReportAccount TBatchRun::ConvertCurrentReport() {
  const std::string report = RowReportName(*dsource_);
  const std::string formName = RowFormName(*dsource_);
  ReportAccount account;
  account.report = ReportCodePage().FromUtf8(report);
  account.form = ReportCodePage().FromUtf8(formName);
  const auto showRow = [&](const std::string* data) {
    if (OnRow) OnRow(CurrentRow(data));
  };
  // Empty and converted rows are told apart by the server's figures; only a
  // report to convert is read.
  std::uint64_t size = 0;
  // size is the server's figure for the stored data. For a report that gets converted it is
  // replaced by the length actually read.
  const report_table::ReportState state = RowReportState(*dsource_, &size);
  account.sizeBefore = static_cast<std::size_t>(size);
  if (state == report_table::ReportState::Empty) {
    account.outcome = ReportOutcome::Empty;
    showRow(nullptr);
    return account;
  }
  if (state == report_table::ReportState::Converted) {
    Log(report + " allready converted");
    account.outcome = ReportOutcome::AlreadyConverted;
    showRow(nullptr);
    return account;
  }
  const std::string stored = RowReportData(*dsource_);
  account.sizeBefore = stored.size();

  std::string xml;
  try {
    // Log lines naming the report: a batch of many reports must not stop at
    // a dialog per object.
    ReportMessages messages([&](const std::string& text) { Log(report + ": " + text); });
    // Errors other than ENoReport propagate to VisitRow, which records the report as failed.
    xml = ConvertStoredReport(
        stored, ConversionOptionsFor(options.conversion, formName),
        [this](const std::string& form, const std::string& dataset) {
          CreateFormAndDataset(form, dataset);
        },
        &account);
  } catch (const ENoReport& e) {
    // The stored report is kept: an empty document must never replace it.
    Log(report + ": not converted: " + e.what());
    showRow(&stored);
    return account;
  }
  // The row shows the new document only after it has been delivered.
  Deliver(report, stored, xml);
  showRow(&xml);
  if (OnConverted) OnConverted(account, stored, xml);
  return account;
}

void TBatchRun::Deliver(const std::string& report, const std::string& stored,
                        const std::string& xml) {
  if (options.dryRun) {
    if (options.dryRunOutput.empty()) return;
    std::string name = SafeFileName(report);
    // Names are unique within this run: two reports with the same safe name write NAME.fr3 and
    // NAME-2.fr3.
    for (int n = 2; !dryRunNames_.insert(name).second; ++n)
      name = SafeFileName(report) + "-" + std::to_string(n);
    WriteFileAtomically(options.dryRunOutput / (name + ".fr3"), xml);
    return;
  }
  // The original is saved and flushed before the row is overwritten. If saving throws, the row
  // keeps its stored report.
  if (backup_) backup_->Save(report, stored, xml);
  WriteRowReportData(*dsource_, xml);
}

}  // namespace qr2fr
