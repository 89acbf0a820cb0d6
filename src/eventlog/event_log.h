// The application event log: a dBase table that records events such as
// dataset opens, one record each. Off until LogEnabled is switched on.
//
// Writes come in bursts (a dataset open writes two entries). During a burst
// the table's data-aware controls and every registered viewer are frozen;
// the flush timer releases them 100 ms after the last write.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/component.h"
#include "eventlog/dbf_table.h"
#include "eventlog/log_clock.h"

namespace qr2fr {

// Gates every write; off at start.
inline bool LogEnabled = false;
// Path of the log table.
std::string& LogFileName();
// Switches the log on, into the table at fileName.
void EnableEventLog(const std::string& fileName);
// "c:\KorvenaError.dbf" on Windows; elsewhere KorvenaError.dbf in the user's
// data folder.
std::string DefaultLogFileName();

// A window that shows the log table; BeginUpdate and EndUpdate freeze and
// release its grid view.
class LogViewer {
 public:
  virtual void BeginUpdate() = 0;
  virtual void EndUpdate() = 0;

 protected:
  ~LogViewer() = default;
};

// The registered viewers, not owned.
std::vector<LogViewer*>& LogViewers();
// Whether the viewers are outside an update bracket.
inline bool ViewsReleased = true;
void BeginViewsUpdate();
void EndViewsUpdate();

// The name of the control that has the focus, empty when none; the desktop
// program sets it.
void SetFocusedControlSource(std::function<std::string()> source);

class TkvLog {
 public:
  // Opens or creates the table named by LogFileName and makes the idle flush
  // timer; throws dbase::EDbfError naming the file when that fails.
  TkvLog();
  TkvLog(const TkvLog&) = delete;
  TkvLog& operator=(const TkvLog&) = delete;

  // Appends one entry: when, who sent it (class, name, owner), the focused
  // control, the operation and its detail. Texts are in the reports' code
  // page.
  void WriteEntry(const TPersistent& sender, std::string_view operation, std::string_view detail);
  // The burst bracket.
  void BeginWrite();
  void OnFlushTimer();

  dbase::TDbf& Table() { return table_; }
  LogTimer& Timer() { return *timer_; }
  const dbase::TDbf::TBookmark& Position() const { return position_; }

 private:
  dbase::TDbf table_;
  std::unique_ptr<LogTimer> timer_;
  dbase::TDbf::TBookmark position_;
};

// Writes one entry when LogEnabled is on; otherwise does nothing.
void LogEvent(const TPersistent& sender, std::string_view operation, std::string_view detail);
// The log object, made on first call. When making it fails the error
// reaches the caller and the next call tries again.
TkvLog& GetEventLog();
// Whether the log object exists.
bool EventLogExists();
// Opens the table named by LogFileName shared, or creates it with the
// twelve log fields and keeps it open exclusively.
dbase::TDbf CreateLogTable();
// The fields of a new log table, in order.
const std::vector<dbase::FieldSpec>& LogTableFields();
// Frees the log object, closing its table; programs call it before their
// event loop goes away.
void FreeEventLog();

}  // namespace qr2fr
