/*
 * Converts a stored report into a FastReport XML document. ConvertStoredReport refuses an empty
 * stream, builds a TQrFrpConvert, runs ConvertInto and saves the converter's report. ConvertInto
 * loads the stream, builds the report, refuses a result with no pages, then applies the field
 * table and the font options. With an account, AccountingSink records every message for the whole
 * call, and each success or failure leaves its outcome, sizes and time in the account before the
 * result or exception leaves.
 */
#include "engine/report_conversion.h"

#include <chrono>

#include "base/messages.h"
#include "qrmodel/memory_stream.h"
#include "stream/stored_format.h"

namespace qr2fr {
namespace {

// Notes every message in the account and passes it on to the sink before it.
class AccountingSink final : public MessageSink {
 public:
  // Installs itself only when there is an account and keeps the sink it replaced. With a null
  // account the global sink is left untouched and ShowMessage is never reached.
  explicit AccountingSink(ReportAccount* account)
      : account_(account), previous_(account ? SetMessageSink(this) : nullptr) {}
  // Puts back the sink that was current at construction, so nested sinks must be destroyed in
  // reverse order.
  ~AccountingSink() override {
    if (account_) SetMessageSink(previous_);
  }
  // A copy would restore the previous sink a second time, so copying is refused.
  AccountingSink(const AccountingSink&) = delete;
  AccountingSink& operator=(const AccountingSink&) = delete;

  // account_ is never null here, because the sink is only installed when an account exists.
  void ShowMessage(std::string_view text) override {
    account_->AddMessage(text);
    if (previous_) previous_->ShowMessage(text);
  }

 private:
  ReportAccount* account_;
  MessageSink* previous_;
};

bool RefusesEmpty(const ConversionOptions& options) {
  return options.emptyReport == EmptyReport::Refuse;
}

void RefuseEmptyStream(std::string_view storedReport, const ConversionOptions& options) {
  if (RefusesEmpty(options) && storedReport.empty()) throw ENoReport("the stored report is empty");
}

// The first two bytes are read as a little-endian 16-bit word. Streams shorter than two bytes
// never match.
bool StartsWithFormatWord(std::string_view data) {
  return data.size() >= 2 &&
         (static_cast<unsigned char>(data[0]) | static_cast<unsigned char>(data[1]) << 8) ==
             stream::record::kFormatWord;
}

void ApplyFontOptions(TQrFrpConvert& converter, const ConversionOptions& options) {
  if (options.fontName) converter.SetFontName(*options.fontName);
  if (options.decreaseFontSize) converter.DecreaseFontSize(*options.decreaseFontSize);
}

}  // namespace

void ConvertInto(TQrFrpConvert& converter, std::string storedReport,
                 const ConversionOptions& options, ReportAccount* account) {
  RefuseEmptyStream(storedReport, options);
  // Taken before the stream is moved away, so that a pageless result can say whether the input
  // even looked like a stored report.
  const bool formatWord = StartsWithFormatWord(storedReport);
  converter.UpgradeFieldList = options.tablePath;
  converter.FormName = options.formName;
  qr::MemoryStream stream(std::move(storedReport));
  converter.LoadQuickReport(stream);
  converter.BuildReport();
  if (account) {
    account->objects = converter.AccountedObjects();
    account->notConverted = converter.ReportNotes();
  }
  // An empty document must never replace a report.
  if (RefusesEmpty(options) && converter.Report().Pages().empty())
    throw ENoReport(formatWord ? "the stored report holds no report that can be converted"
                               : "not a stored report: it does not begin with the format word "
                                 "06 04 of the report designer");
  // Only one of these two calls runs. Fonts set before UpgradeFields follow the field table; fonts
  // set after it override it.
  if (options.fontOrder == FontOrder::BeforeFieldTable) ApplyFontOptions(converter, options);
  converter.UpgradeFields(options.formName);
  if (options.fontOrder == FontOrder::AfterFieldTable) ApplyFontOptions(converter, options);
}

std::string ConvertStoredReport(std::string storedReport, const ConversionOptions& options,
                                const TFormAndDataset& onFoundDataset, ReportAccount* account) {
  const auto start = std::chrono::steady_clock::now();
  const std::size_t sizeBefore = storedReport.size();
  AccountingSink sink(account);
  // Fills the account once, on whichever path ends the call. sizeAfter is 0 on failure, and the
  // time runs from before the sink is installed.
  auto finish = [&](ReportOutcome outcome, std::string detail, std::size_t sizeAfter) {
    if (!account) return;
    account->outcome = outcome;
    account->detail = std::move(detail);
    account->sizeBefore = sizeBefore;
    account->sizeAfter = sizeAfter;
    account->seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  try {
    // Refused before a converter is made: making one sets up the report datasets.
    RefuseEmptyStream(storedReport, options);
    TQrFrpConvert converter;
    converter.OnFoundDataset = onFoundDataset;
    ConvertInto(converter, std::move(storedReport), options, account);
    std::string document = converter.SaveToStream();
    finish(ReportOutcome::Converted, std::string(), document.size());
    return document;
  } catch (const ENoReport& e) {
    // An input of size 0 can only reach here when emptiness is refused, so it counts as Empty. Any
    // other ENoReport counts as NotConverted.
    finish(sizeBefore == 0 ? ReportOutcome::Empty : ReportOutcome::NotConverted, e.what(), 0);
    throw;
  } catch (const std::exception& e) {
    finish(ReportOutcome::Failed, e.what(), 0);
    throw;
  }
}

}  // namespace qr2fr
