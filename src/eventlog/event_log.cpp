#include "eventlog/event_log.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <utility>

#include "base/codepage.h"
#include "base/process_state.h"

namespace qr2fr {
namespace fs = std::filesystem;
using dbase::DbfValue;
using dbase::FieldSpec;

namespace {

constexpr int kFlushInterval = 100;  // ms after the last write of a burst

// The log object; freed with the process, closing its table. The file name
// is made first, so that it is still there when the log goes at exit.
struct LogHolder {
  LogHolder() { LogFileName(); }
  std::unique_ptr<TkvLog> log;
};
LogHolder holder;

std::function<std::string()>& FocusedControlSource() {
  static std::function<std::string()> source;
  return source;
}

// Texts arrive in the reports' code page; a table made elsewhere may keep
// another one.
class TextForTable {
 public:
  explicit TextForTable(const dbase::TDbf& table) {
    const auto number = table.CodePage();
    if (!number || *number == ReportCodePage().Number()) return;
    try {
      target_.emplace(*number);
    } catch (const std::invalid_argument&) {
      // A code page this system cannot convert to: store the bytes as they are.
    }
  }
  std::string operator()(std::string_view text) const {
    return target_ ? target_->FromUtf8(ReportCodePage().ToUtf8(text)) : std::string(text);
  }

 private:
  std::optional<CodePage> target_;
};

}  // namespace

std::string DefaultLogFileName() {
#ifdef _WIN32
  return "c:\\KorvenaError.dbf";
#else
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  if (dataHome && fs::path(dataHome).is_absolute())
    return (fs::path(dataHome) / "KorvenaError.dbf").string();
  const char* home = std::getenv("HOME");
  if (home && *home) return (fs::path(home) / ".local" / "share" / "KorvenaError.dbf").string();
  return "KorvenaError.dbf";
#endif
}

std::string& LogFileName() {
  static std::string name = DefaultLogFileName();
  return name;
}

void EnableEventLog(const std::string& fileName) {
  LogFileName() = fileName;
  LogEnabled = true;
}

std::vector<LogViewer*>& LogViewers() {
  static std::vector<LogViewer*> viewers;
  return viewers;
}

void BeginViewsUpdate() {
  if (!ViewsReleased) return;
  for (LogViewer* viewer : LogViewers()) viewer->BeginUpdate();
  ViewsReleased = false;
}

void EndViewsUpdate() {
  if (ViewsReleased) return;
  for (LogViewer* viewer : LogViewers()) viewer->EndUpdate();
  ViewsReleased = true;
}

void SetFocusedControlSource(std::function<std::string()> source) {
  FocusedControlSource() = std::move(source);
}

const std::vector<FieldSpec>& LogTableFields() {
  using dbase::ftDateTime, dbase::ftString, dbase::ftInteger, dbase::ftMemo;
  static const std::vector<FieldSpec> fields{
      {"cas", ftDateTime, 0},        {"AppName", ftString, 2},       {"FormName", ftString, 20},
      {"ControlName", ftString, 20}, {"SenderName", ftString, 20},   {"ObjectName", ftString, 100},
      {"Operation", ftString, 30},   {"ExceptObject", ftString, 20}, {"BuildNo", ftInteger, 0},
      {"TickCount", ftInteger, 0},   {"Error", ftString, 255},       {"SenderProp", ftMemo, 0},
  };
  return fields;
}

dbase::TDbf CreateLogTable() {
  if (LogFileName().empty()) throw dbase::EDbfError("The event log has no file name");
  const fs::path path(LogFileName());
  std::error_code ec;
  if (!fs::exists(path, ec)) {
    if (auto created = dbase::TDbf::CreateTable(path, LogTableFields(), ReportCodePage().Number()))
      return std::move(*created);
    // Another process made it in the meantime: share it.
  }
  return dbase::TDbf::Open(path, dbase::Sharing::Shared);
}

TkvLog::TkvLog() : table_(CreateLogTable()), timer_(MakeLogTimer()) {
  timer_->SetEnabled(false);
  timer_->SetInterval(kFlushInterval);
  timer_->SetOnTimer([this] { OnFlushTimer(); });
}

void TkvLog::WriteEntry(const TPersistent& sender, std::string_view operation,
                        std::string_view detail) {
  if (!LogEnabled) return;
  BeginWrite();
  table_.Append();
  try {
    const TextForTable text(table_);
    // A table made elsewhere holds whatever fields it holds: set those it has.
    const auto set = [this](std::string_view name, const DbfValue& value) {
      if (const auto* field = table_.FindField(name)) table_.SetField(*field, value);
    };
    const LogClock& clock = CurrentLogClock();
    const auto* component = dynamic_cast<const TComponent*>(&sender);
    set("Cas", clock.Now());
    set("FormName", text(component && component->Owner() ? component->Owner()->Name() : "<nil>"));
    if (const auto& source = FocusedControlSource()) {
      const std::string focused = source();
      if (!focused.empty()) set("ControlName", text(focused));
    }
    set("SenderName", text(sender.ClassName()));
    if (component) set("ObjectName", text(component->Name()));
    // The unsigned tick count goes into the signed field bit for bit.
    set("TickCount", std::int64_t{static_cast<std::int32_t>(clock.TickCount())});
    set("Operation", text(operation));
    set("SenderProp", text(detail));
    table_.Post();
  } catch (...) {
    table_.Cancel();
    throw;
  }
}

void TkvLog::BeginWrite() {
  // Restarting the timer makes it fire 100 ms after the latest write.
  timer_->SetEnabled(false);
  timer_->SetEnabled(true);
  if (ViewsReleased) {
    table_.DisableControls();
    position_ = table_.GetBookmark();
  }
  BeginViewsUpdate();
}

void TkvLog::OnFlushTimer() {
  timer_->SetEnabled(false);
  // Runs from the event loop, where an error has no caller to reach: a
  // position that cannot be restored only leaves the cursor where it is.
  try {
    table_.GotoBookmark(position_);
  } catch (const dbase::EDbfError&) {
  }
  table_.EnableControls();
  EndViewsUpdate();
}

TkvLog& GetEventLog() {
  if (!holder.log) holder.log = std::make_unique<TkvLog>();
  return *holder.log;
}

bool EventLogExists() {
  return holder.log != nullptr;
}

void FreeEventLog() {
  holder.log.reset();
}

namespace {
const ProcessStateReset resetEventLog([] {
  FreeEventLog();
  LogEnabled = false;
  LogFileName() = DefaultLogFileName();
  ViewsReleased = true;
});
}  // namespace

void LogEvent(const TPersistent& sender, std::string_view operation, std::string_view detail) {
  if (!LogEnabled) return;
  GetEventLog().WriteEntry(sender, operation, detail);
}

}  // namespace qr2fr
