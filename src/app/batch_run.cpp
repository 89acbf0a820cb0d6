#include "app/batch_run.h"

#include <exception>
#include <fstream>
#include <set>
#include <stdexcept>

#include "app/backup_store.h"
#include "app/file_names.h"
#include "app/placeholder_datasets.h"
#include "app/report_rows.h"
#include "base/application.h"
#include "base/atomic_file.h"
#include "base/codepage.h"
#include "base/messages.h"
#include "data/kv_database.h"
#include "data/kv_datasource.h"
#include "engine/report_conversion.h"
#include "qrmodel/references.h"

namespace qr2fr {
namespace fs = std::filesystem;
namespace {

constexpr const char* kReportField = "acReport";
constexpr const char* kDataField = "acReportData";
constexpr const char* kFormField = "acFormName";

bool IsConverted(std::string_view data) {
  return data.substr(0, 5) == "<?xml";
}

// Conversion messages of one report become log lines naming it, each once
// (both passes of the converter report the same objects): a batch of many
// reports must not stop at a dialog per object.
class ReportMessagesToLog final : public MessageSink {
 public:
  ReportMessagesToLog(TBatchRun& run, std::string report)
      : run_(run), report_(std::move(report)), previous_(SetMessageSink(this)) {}
  ~ReportMessagesToLog() override { SetMessageSink(previous_); }
  ReportMessagesToLog(const ReportMessagesToLog&) = delete;
  ReportMessagesToLog& operator=(const ReportMessagesToLog&) = delete;

  void ShowMessage(std::string_view text) override {
    if (shown_.insert(std::string(text)).second)
      run_.Log(report_ + ": " + ReportCodePage().ToUtf8(text));
  }

 private:
  TBatchRun& run_;
  std::string report_;
  MessageSink* previous_;
  std::set<std::string> shown_;
};

// Sets a flag for as long as it lives.
class Busy {
 public:
  explicit Busy(bool& flag) : flag_(flag) { flag_ = true; }
  ~Busy() { flag_ = false; }
  Busy(const Busy&) = delete;
  Busy& operator=(const Busy&) = delete;

 private:
  bool& flag_;
};

}  // namespace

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
  qr::RecordReferences() = recordedBefore_;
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
  const std::string count = std::to_string(options.reportCount);
  if (UsesTopClause(login))
    return "select " + (options.reportCount > 0 ? "top " + count : std::string()) +
           " t.* from tQV_Reports t order by t.acReport";
  return std::string("select  t.* from tQV_Reports t order by t.acReport") +
         (options.reportCount > 0 ? " limit " + count : std::string());
}

void TBatchRun::OpenReportList() {
  OpenReportQuery(*db_, *dsource_, login, ReportListSQL());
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
  if (!ReportListActive(*dsource_)) return;
  while (!ReportListEof(*dsource_)) {
    const ListRow row = CurrentRow(nullptr);
    if (OnRow) OnRow(row);
    ReportListNext(*dsource_);
  }
}

ListRow TBatchRun::CurrentRow(const std::string* reportData) const {
  return ReadListRow(*dsource_, reportData);
}

BatchSummary TBatchRun::ConvertReports() {
  Busy busy(running_);
  stopRequested_ = false;
  BatchSummary summary;
  Log("Start converting");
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
    return summary;
  }
  backup_.reset();
  if (!options.dryRun && !options.backupDir.empty())
    backup_ = std::make_unique<BackupStore>(options.backupDir);
  if (options.dryRun && !options.dryRunOutput.empty()) {
    std::error_code ec;
    fs::create_directories(options.dryRunOutput, ec);
    if (!fs::is_directory(options.dryRunOutput))
      throw std::runtime_error("cannot create the folder " + options.dryRunOutput.string());
  }
  dryRunNames_.clear();
  accounts_.clear();
  while (!ReportListEof(*dsource_)) {
    const std::string report = FieldText(*dsource_, kReportField);
    if (OnCaption) OnCaption("Converting report: " + report);
    if (OnProcessMessages) OnProcessMessages();
    ReportResult result;
    try {
      result = ConvertCurrentReport();
    } catch (const std::exception& e) {
      // References the failed report recorded must not reach the next one.
      qr::FoundReferences().clear();
      result = {report, "", ReportOutcome::Failed, e.what(), 0, 0, {}};
      FillAccount(result);
      if (!options.keepGoing) {
        accounts_.push_back(std::move(result.account));
        throw std::runtime_error(report + ": " + e.what());
      }
      Log(report + ": " + e.what());
      try {
        if (OnRow) OnRow(CurrentRow(nullptr));
      } catch (const std::exception&) {
        // The row could not be read again; the log names it already.
      }
    }
    ++summary.visited;
    switch (result.outcome) {
      case ReportOutcome::Converted:
        ++summary.converted;
        break;
      case ReportOutcome::AlreadyConverted:
        ++summary.alreadyConverted;
        break;
      case ReportOutcome::Empty:
        ++summary.empty;
        break;
      case ReportOutcome::NotConverted:
        ++summary.notConvertible;
        break;
      case ReportOutcome::Failed:
        ++summary.failed;
        break;
    }
    accounts_.push_back(result.account);
    if (OnReportDone) OnReportDone(result);
    if (stopRequested_) {
      Log("Stopped after " + report);
      summary.stopped = true;
      return summary;
    }
    ReportListNext(*dsource_);
  }
  Log("Finished");
  summary.finished = true;
  return summary;
}

// The account repeats the row's outcome in the reports' code page.
void TBatchRun::FillAccount(ReportResult& result) {
  ReportAccount& account = result.account;
  account.report = ReportCodePage().FromUtf8(result.report);
  account.form = ReportCodePage().FromUtf8(result.formName);
  account.outcome = result.outcome;
  account.detail = ReportCodePage().FromUtf8(result.detail);
  account.sizeBefore = result.oldSize;
  account.sizeAfter = result.newSize;
}

ReportResult TBatchRun::ConvertCurrentReport() {
  ReportResult result = ConvertRow();
  FillAccount(result);
  return result;
}

ReportResult TBatchRun::ConvertRow() {
  ReportResult result;
  result.report = FieldText(*dsource_, kReportField);
  result.formName = FieldText(*dsource_, kFormField);
  std::string stored = FieldBytes(*dsource_, kDataField);
  result.oldSize = stored.size();
  const auto showRow = [&](const std::string& data) {
    if (OnRow) OnRow(CurrentRow(&data));
  };
  if (stored.empty()) {
    result.outcome = ReportOutcome::Empty;
    showRow(stored);
    return result;
  }
  if (IsConverted(stored)) {
    Log(result.report + " allready converted");
    result.outcome = ReportOutcome::AlreadyConverted;
    showRow(stored);
    return result;
  }

  ConversionOptions conversion;
  conversion.formName = ReportCodePage().FromUtf8(result.formName);
  conversion.tablePath = options.conversionTable;
  if (options.setFont) conversion.fontName = ReportCodePage().FromUtf8(options.fontName);
  if (options.decreaseFont) conversion.decreaseFontSize = options.decreaseFontSize;
  std::string xml;
  try {
    ReportMessagesToLog messages(*this, result.report);
    xml = ConvertStoredReport(
        stored, conversion,
        [this](const std::string& form, const std::string& dataset) {
          CreateFormAndDataset(form, dataset);
        },
        &result.account);
  } catch (const ENoReport& e) {
    // The stored report is kept: an empty document must never replace it.
    Log(result.report + ": not converted: " + e.what());
    result.outcome = ReportOutcome::NotConverted;
    result.detail = e.what();
    showRow(stored);
    return result;
  }
  result.newSize = xml.size();
  result.outcome = ReportOutcome::Converted;

  if (options.dryRun) {
    if (!options.dryRunOutput.empty()) {
      std::string name = SafeFileName(result.report);
      for (int n = 2; !dryRunNames_.insert(name).second; ++n)
        name = SafeFileName(result.report) + "-" + std::to_string(n);
      WriteFileAtomically(options.dryRunOutput / (name + ".fr3"), xml);
    }
    showRow(xml);
    return result;
  }
  if (backup_) backup_->Save(result.report, stored, xml);
  WriteReportData(*dsource_, kDataField, xml);
  showRow(xml);
  return result;
}

}  // namespace qr2fr
