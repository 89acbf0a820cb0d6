// list, batch and restore: the report table of a database.
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/backup_runs.h"
#include "app/batch_run.h"
#include "app/restore_run.h"
#include "app/settings.h"
#include "base/atomic_file.h"
#include "base/codepage.h"
#include "cli/batch_console.h"
#include "cli/command_review.h"
#include "cli/commands.h"
#include "cli/conversion_args.h"
#include "cli/file_io.h"
#include "cli/stop_signals.h"
#include "engine/account_json.h"
#include "eventlog/event_log.h"

namespace qr2fr::cli {
namespace {

// Login and connection options shared by list, batch and restore, filled by AddLoginOptions and
// read by ApplyLogin.
struct LoginArgs {
  std::string server;
  std::string database;
  std::string user;
  bool windowsAuth = false;
  std::string settings;
  // Stays null for restore, which registers no --settings, so ApplyLogin skips the settings file
  // there.
  CLI::Option* settingsOption = nullptr;  // says whether --settings came, with a file or not
  std::string eventLog;
};

// withSettings and withEventLog are false only for restore, which then has neither --settings nor
// --event-log.
void AddLoginOptions(CLI::App& cmd, LoginArgs& a, bool withSettings, bool withEventLog) {
  cmd.add_option("--server", a.server,
                 "Database server: sqlite:PATH, postgresql://HOST[:PORT], odbc:STRING or a "
                 "SQL Server HOST[,PORT] / HOST\\INSTANCE");
  cmd.add_option("--database", a.database, "Database name");
  cmd.add_option("--user", a.user,
                 "User name (the password comes from QR2FR_PASSWORD or a prompt)");
  cmd.add_flag("--windows-auth", a.windowsAuth, "Log in with the operator's own account");
  // expected(0, 1) lets --settings come without FILE; a.settings then stays empty and ApplyLogin
  // looks for the desktop program's file.
  if (withSettings)
    a.settingsOption = cmd.add_option("--settings", a.settings,
                                      "Take the login and options from this settings.ini; "
                                      "without FILE, from the one the desktop program uses")
                           ->expected(0, 1)
                           ->type_name("[FILE]");
  if (withEventLog) cmd.add_option("--event-log", a.eventLog, "Write the event log to this table");
}

// Never from an argument: the environment, or a prompt without echo.
std::string AskPassword(const std::string& user) {
  // A set QR2FR_PASSWORD is used as it stands, even when it is empty.
  if (const char* env = std::getenv("QR2FR_PASSWORD")) return env;
  // With no user name, or with standard input not a terminal, there is no prompt and the password
  // is empty, so piped runs do not wait for input.
  if (user.empty() || !isatty(STDIN_FILENO)) return {};
  std::cerr << "Password for " << user << ": " << std::flush;
  termios old{};
  // Echo is switched off, and later restored, only when the terminal attributes could be read.
  const bool terminal = tcgetattr(STDIN_FILENO, &old) == 0;
  if (terminal) {
    termios quiet = old;
    quiet.c_lflag &= ~tcflag_t(ECHO);
    // TCSAFLUSH drops input that was typed before the prompt appeared.
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
  }
  std::string password;
  std::getline(std::cin, password);
  if (terminal) tcsetattr(STDIN_FILENO, TCSAFLUSH, &old);
  // Echo was off, so the Enter key left no newline on screen.
  std::cerr << '\n';
  return password;
}

// Fills the run's login; false (after a message) on wrong usage.
bool ApplyLogin(const LoginArgs& a, TBatchRun& run, std::optional<ConverterSettings>* file) {
  // Stays empty unless --settings came; the missing-server message below tells the two cases apart
  // by it.
  std::filesystem::path settingsFile;
  // count() covers --settings with no FILE, where a.settings is empty.
  if (a.settingsOption && a.settingsOption->count() > 0) {
    settingsFile =
        a.settings.empty() ? LocateSettingsFile(ProgramFile()) : std::filesystem::path(a.settings);
    std::error_code ec;
    // With an error code, a path that cannot be checked counts as not existing instead of
    // throwing.
    if (!std::filesystem::exists(settingsFile, ec)) {
      std::cerr << "qr2fr: --settings: the file " << settingsFile.string() << " does not exist"
                << (a.settings.empty() ? " (the desktop program writes it when it closes)" : "")
                << '\n';
      return false;
    }
    if (std::filesystem::is_directory(settingsFile, ec)) {
      std::cerr << "qr2fr: --settings: " << settingsFile.string()
                << " is a folder, not a settings file\n";
      return false;
    }
    *file = LoadSettings(settingsFile);
    // The settings file supplies the whole login first; the command-line options below override it
    // field by field.
    run.login = {(*file)->username, (*file)->password, (*file)->server, (*file)->database,
                 (*file)->windowsAuth};
  }
  // Example: SERVER=a in the settings and --server b gives b. --windows-auth can only switch
  // Windows login on, never off.
  if (!a.server.empty()) run.login.server = a.server;
  if (!a.database.empty()) run.login.database = a.database;
  if (!a.user.empty()) run.login.username = a.user;
  if (a.windowsAuth) run.login.windowsAuth = true;
  if (run.login.server.empty()) {
    if (settingsFile.empty())
      std::cerr << "qr2fr: --server is required (or --settings with a SERVER)\n";
    else
      std::cerr << "qr2fr: --server is required: " << settingsFile.string() << " holds no SERVER\n";
    return false;
  }
  // Asked for when QR2FR_PASSWORD is set, when there is no settings file, or when --user names
  // someone; only --settings without --user and without the variable keeps the file's password.
  if (std::getenv("QR2FR_PASSWORD") || !file->has_value() || !a.user.empty())
    run.login.password = AskPassword(run.login.username);
  // --event-log wins over the settings file's event log; with neither, no event log is enabled.
  const std::string eventLog = !a.eventLog.empty() ? a.eventLog
                               : file->has_value() ? (*file)->eventLog
                                                   : std::string();
  if (!eventLog.empty()) EnableEventLog(eventLog);
  return true;
}

// A count of reports: 0 or more.
CLI::Validator ReportCount() {
  // An empty string from the check means valid. stoll throws on text that is not a number and on
  // out-of-range numbers, and both become "not a whole number".
  return CLI::Validator(
      [](std::string& text) -> std::string {
        try {
          if (std::stoll(text) < 0) return text + " is below 0 (0 takes every report)";
        } catch (const std::exception&) {
          return text + " is not a whole number";
        }
        return {};
      },
      "N>=0");
}

struct ListArgs {
  LoginArgs login;
  int count = 0;
  bool json = false;
};

// Lists reports through TBatchRun: log in, open the list, collect rows through OnRow, then print
// JSON or a padded table.
int ListReports(const ListArgs& a) {
  TBatchRun run;
  std::optional<ConverterSettings> file;
  if (!ApplyLogin(a.login, run, &file)) return kExitUsage;
  run.options.reportCount = a.count;
  std::vector<ListRow> rows;
  run.OnRow = [&rows](const ListRow& row) { rows.push_back(row); };
  // A list that cannot be opened gives exit status 1 after one line on standard error.
  if (!run.ShowReportList()) {
    std::cerr << "qr2fr: the report list could not be opened\n";
    return kExitFailed;
  }
  run.ReadListRows();
  if (a.json) {
    auto out = nlohmann::json::array();
    for (const auto& r : rows)
      out.push_back({{"report", r.report},
                     {"form", r.formName},
                     {"size", r.dataSize},
                     {"converted", r.converted}});
    std::cout << out.dump(2) << '\n';
    return kExitOk;
  }
  // The minimum widths are the lengths of the headers "REPORT" and "FORM".
  std::size_t reportWidth = 6, formWidth = 4;
  for (const auto& r : rows) {
    reportWidth = std::max(reportWidth, r.report.size());
    formWidth = std::max(formWidth, r.formName.size());
  }
  // Pads with spaces up to w; min keeps the count from wrapping when s is longer. Example: "AB"
  // with w 6 becomes "AB" plus 4 spaces.
  const auto pad = [](std::string s, std::size_t w) {
    return s.append(w - std::min(w, s.size()), ' ');
  };
  std::cout << pad("REPORT", reportWidth) << "  " << pad("FORM", formWidth) << "  "
            << "      SIZE  STATE\n";
  for (const auto& r : rows) {
    // Right-aligned in 10 columns: "1234" gets 6 leading spaces.
    const std::string size = std::to_string(r.dataSize);
    std::cout << pad(r.report, reportWidth) << "  " << pad(r.formName, formWidth) << "  "
              << std::string(10 - std::min<std::size_t>(10, size.size()), ' ') << size << "  "
              << (r.dataSize == 0 ? "empty"
                  : r.converted   ? "converted"
                                  : "stored")
              << '\n';
  }
  std::cout << rows.size() << " reports\n";
  return kExitOk;
}

// Everything the batch command takes: login, conversion options, backup choice, output files and
// how progress is shown.
struct BatchArgs {
  LoginArgs login;
  int count = 0;
  ConversionArgs conversion;
  bool keepGoing = false;
  bool dryRun = false;
  std::string output;
  std::string backup;
  bool noBackup = false;
  std::string summary;                                     // account file, when asked for
  std::string review;                                      // review folder, when asked for
  std::vector<std::pair<std::string, std::string>> given;  // the options, for the review
  bool progress = false;
  bool quiet = false;
  bool verbose = false;
};

// Merges the command line with the settings file into the run's options.
BatchOptions BatchOptionsOf(const BatchArgs& a, const std::optional<ConverterSettings>& file) {
  BatchOptions o;
  o.reportCount = a.count;
  o.conversion = a.conversion.Choices(file ? &*file : nullptr);
  o.keepGoing = a.keepGoing;
  o.dryRun = a.dryRun;
  o.dryRunOutput = a.output;
  o.backupDir = a.backup;
  // --no-backup always turns keeping off. Otherwise, with no settings file, originals are kept.
  // With a settings file whose KEEP_ORIGINALS is off, they are kept only when --backup names a
  // folder.
  o.keepOriginals = !a.noBackup && (!file || file->keepOriginals || !a.backup.empty());
  // The settings file's backup root applies only when it names one.
  if (file && !file->backupRoot.empty()) o.backupRoot = file->backupRoot;
  return o;
}

// The run's one summary line on standard error and, when asked for, its
// review page and account file; false when either cannot be written.
bool AccountForRun(const BatchArgs& a, const TBatchRun& run, review::RunReview& review) {
  const std::string summary = ReportCodePage().ToUtf8(SummaryLine(run.Accounts()));
  std::cerr << "qr2fr: " << summary << '\n';
  review::RunDescription header;
  header.command = "batch";
  header.summary = summary;
  header.server = run.login.ServerShown();
  header.database = run.login.database;
  header.options = a.given;
  const bool reviewed = FinishReview(review, std::move(header), run.Accounts());
  // Without --summary, the result is only whether the review page was written.
  if (a.summary.empty()) return reviewed;
  try {
    // Parsed back as ordered_json so the keys keep AccountJson's order while "backup" goes in just
    // before "reports".
    const auto account = nlohmann::ordered_json::parse(AccountJson("batch", run.Accounts()));
    // The run's backup folder after its summary line, before the reports.
    nlohmann::ordered_json document;
    for (const auto& [key, value] : account.items()) {
      if (key == "reports")
        document["backup"] = run.BackupFolder().empty()
                                 ? nlohmann::ordered_json()
                                 : nlohmann::ordered_json(run.BackupFolder().string());
      document[key] = value;
    }
    WriteFileAtomically(
        a.summary,
        document.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n");
    return reviewed;
  } catch (const std::exception& e) {
    std::cerr << "qr2fr: " << e.what() << '\n';
    return false;
  }
}

// Where the originals went, once the run is over.
void SayWhereTheOriginalsAre(BatchConsole& console, const TBatchRun& run) {
  // A run that kept nothing, or never got as far as a folder, says nothing.
  if (run.BackupFolder().empty()) return;
  const int kept = run.KeptOriginals();
  // --last looks only where runs keep their originals by default.
  std::error_code ec;
  // If the comparison fails, for example because a path is missing, ec is set and the result is
  // false, so the message names the folder explicitly.
  const bool newestByDefault =
      std::filesystem::equivalent(run.BackupFolder().parent_path(), DefaultBackupRoot(), ec);
  const std::string restore = newestByDefault
                                  ? std::string("qr2fr restore --last")
                                  : "qr2fr restore --backup '" + run.BackupFolder().string() + "'";
  console.Say("the originals of " + std::to_string(kept) + (kept == 1 ? " report" : " reports") +
              " are kept in " + run.BackupFolder().string() + " (" + restore + " puts them back)");
}

int BatchReports(const BatchArgs& a) {
  // An unusable code page is a usage error before any login or database work.
  if (!a.conversion.codePage.ApplyOrSay("qr2fr")) return kExitUsage;
  // Without --dry-run the results go into the database, so -o would have nothing to write.
  if (!a.output.empty() && !a.dryRun) {
    std::cerr << "qr2fr: -o goes with --dry-run (a batch run writes into the database)\n";
    return kExitUsage;
  }
  // Before the run: drawing needs its own kind of application object.
  std::unique_ptr<review::RunReview> review;
  try {
    review = std::make_unique<review::RunReview>(a.review);
  } catch (const std::exception& e) {
    std::cerr << "qr2fr: " << e.what() << '\n';
    return kExitFailed;
  }
  TBatchRun run;
  std::optional<ConverterSettings> file;
  if (!ApplyLogin(a.login, run, &file)) return kExitUsage;
  run.options = BatchOptionsOf(a, file);
  // Drawing is hooked in only when --review named a folder; the index passed is the number of
  // accounts at that moment.
  if (review->Active())
    run.OnConverted = [&](ReportAccount& account, const std::string& stored,
                          const std::string& xml) {
      review->Draw(run.Accounts().size(), account, stored, xml);
    };

  BatchConsole::Options shown;
  // --quiet comes first, and CLI11 already refuses it together with --progress or --verbose.
  shown.progress = a.quiet      ? ProgressMode::Never
                   : a.progress ? ProgressMode::Always
                                : ProgressMode::Auto;
  shown.verbose = a.verbose;
  BatchConsole console(run, shown);
  StopSignals stopSignals;
  // Polled by the run; the first signal seen turns into one RequestStop, and StopRequested keeps
  // later polls from repeating it.
  run.OnProcessMessages = [&] {
    if (stopSignals.Received() && !run.StopRequested()) {
      console.SetStopping(StopSignals::Name(stopSignals.Received()));
      run.RequestStop();
    }
  };
  BatchSummary summary;
  try {
    // Named before anything is written, so an operator knows where to look.
    const std::filesystem::path backup = run.PrepareBackupFolder();
    if (!backup.empty())
      console.Say("the originals are kept in " + backup.string());
    else if (!a.dryRun)
      console.Say(std::string("the originals are not kept (") +
                  (a.noBackup ? "--no-backup" : "KEEP_ORIGINALS=0 in the settings") + ")");
    summary = run.ConvertReports();
  } catch (const std::exception& e) {
    // The console is finished before the error line and the backup message are written.
    console.Finish();
    std::cerr << "qr2fr: " << e.what() << '\n';
    SayWhereTheOriginalsAre(console, run);
    // Its result is not needed here: the run already ends with kExitFailed.
    AccountForRun(a, run, *review);
    return kExitFailed;
  }
  console.Finish();
  // The summary line stays the last.
  SayWhereTheOriginalsAre(console, run);
  const bool accounted = AccountForRun(a, run, *review);
  // A signal stop outranks every other outcome: 128 plus the signal, for example SIGINT (2) gives
  // 130.
  if (summary.stopped && stopSignals.Received())
    return StopSignals::ExitStatus(stopSignals.Received());
  if (!accounted) return kExitFailed;
  if (!summary.finished && !summary.stopped) return kExitFailed;  // no dataset
  return summary.failed ? kExitFailed : kExitOk;
}

// Options of restore: login, the backup folder or --last, and --dry-run.
struct RestoreArgs {
  LoginArgs login;
  std::string backup;
  bool last = false;
  bool dryRun = false;
};

// Takes a copy because --last fills in the folder and possibly the server and database.
int RestoreFromBackup(RestoreArgs a) {
  if (a.backup.empty() && !a.last) {
    std::cerr << "qr2fr: restore needs --backup DIR or --last\n";
    return kExitUsage;
  }
  if (a.last) {
    const std::vector<BackupRunInfo> runs = ListBackupRuns(DefaultBackupRoot());
    if (runs.empty()) {
      std::cerr << "qr2fr: --last: no run has kept originals in " << DefaultBackupRoot().string()
                << '\n';
      return kExitFailed;
    }
    // The first entry of ListBackupRuns is taken as the newest run.
    a.backup = runs.front().folder.string();
    // The run's own server, unless another is named.
    if (a.login.server.empty()) {
      a.login.server = runs.front().server;
      if (a.login.database.empty()) a.login.database = runs.front().database;
    }
    std::cerr << "qr2fr: restoring the run of " << runs.front().started << " from " << a.backup
              << " into " << a.login.server << '\n';
  }
  TBatchRun run;
  std::optional<ConverterSettings> file;
  // restore registers no --settings, so the file stays empty and ApplyLogin always asks for the
  // password.
  if (!ApplyLogin(a.login, run, &file)) return kExitUsage;
  run.OnLog = [](const std::string& line) { std::cout << line << '\n'; };
  const RestoreSummary s = RestoreReports(run, a.backup, a.dryRun);
  std::cout << s.restored << (a.dryRun ? " would be restored, " : " restored, ") << s.unchanged
            << " already held their stored report, " << s.leftAlone << " left alone\n";
  // Any report left alone gives exit status 1, even when others were restored.
  return s.leftAlone ? kExitFailed : kExitOk;
}

}  // namespace

// Registers list with the login options, --settings and --event-log; the callback runs ListReports
// after parsing.
void AddListCommand(CLI::App& app, int* status) {
  auto a = std::make_shared<ListArgs>();
  CLI::App* cmd = app.add_subcommand("list", "List the stored reports of tQV_Reports");
  AddLoginOptions(*cmd, a->login, true, true);
  cmd->add_option("--count", a->count, "List only the first N reports (0: all)")
      ->check(ReportCount());
  cmd->add_flag("--json", a->json, "Print JSON");
  cmd->callback([a, status] { *status = ListReports(*a); });
}

// Registers batch; --no-backup cannot be combined with --backup, and --quiet cannot be combined
// with --progress or --verbose.
void AddBatchCommand(CLI::App& app, int* status) {
  auto a = std::make_shared<BatchArgs>();
  CLI::App* cmd = app.add_subcommand(
      "batch", "Convert every stored report of tQV_Reports not yet converted, in place");
  AddLoginOptions(*cmd, a->login, true, true);
  cmd->add_option("--count", a->count, "Only the first N reports (0: all)")->check(ReportCount());
  a->conversion.AddTo(*cmd, false);
  cmd->add_flag("--keep-going", a->keepGoing,
                "Log a failing report and go on, ending with a summary");
  cmd->add_flag("--dry-run", a->dryRun, "Convert every report but write nothing to the database");
  cmd->add_option("-o,--output", a->output,
                  "With --dry-run: write each result to DIR/<report>.fr3");
  auto* backup = cmd->add_option(
      "--backup", a->backup,
      "Keep each stored report in DIR before its row is written (default: a folder of the run's "
      "own under $XDG_DATA_HOME/qr2fr/backups)");
  cmd->add_flag("--no-backup", a->noBackup, "Keep no copy of the stored reports replaced")
      ->excludes(backup);
  cmd->add_option("--summary", a->summary, "Write the account of every report (JSON) to this file");
  cmd->add_option("--review", a->review,
                  "Write a review page to DIR: each report beside its conversion, worst first")
      ->type_name("DIR");
  auto* quiet = cmd->add_flag("--quiet", a->quiet, "Show no progress line");
  cmd->add_flag("--progress", a->progress,
                "Show the progress line also when standard error is no terminal (as a line "
                "every 10 seconds)")
      ->excludes(quiet);
  cmd->add_flag("--verbose", a->verbose, "Name every report with what became of it")
      ->excludes(quiet);
  // The given options are read from the parsed command before the run starts, so the review page
  // can show them.
  cmd->callback([a, status, cmd] {
    a->given = GivenOptions(*cmd);
    *status = BatchReports(*a);
  });
}

// Registers restore with login options only; --last cannot be combined with --backup, and
// RestoreFromBackup rejects having neither.
void AddRestoreCommand(CLI::App& app, int* status) {
  auto a = std::make_shared<RestoreArgs>();
  CLI::App* cmd =
      app.add_subcommand("restore", "Put the reports a batch run kept back into their rows");
  AddLoginOptions(*cmd, a->login, false, false);
  auto* backup = cmd->add_option("--backup", a->backup, "Backup folder of a batch run");
  cmd->add_flag("--last", a->last,
                "The newest run's folder under $XDG_DATA_HOME/qr2fr/backups (and its server "
                "unless --server names one)")
      ->excludes(backup);
  cmd->add_flag("--dry-run", a->dryRun, "Say what would be restored, write nothing");
  cmd->callback([a, status] { *status = RestoreFromBackup(*a); });
}

}  // namespace qr2fr::cli
