// Where batch runs keep the originals they replace: one folder per run under
// one root, named by the local date and time the run started
// (2026-12-13_14-05-09, then 2026-12-13_14-05-09-2 for a second run in the
// same second), each in the format BackupStore reads, with a run file naming
// the server and database the run wrote to.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qr2fr {

// One earlier run's backup folder.
struct BackupRunInfo {
  std::filesystem::path folder;
  std::string started;  // local time as "2026-12-13 14:05:09"
  int reports = 0;      // originals kept (one per report)
  std::string server;   // as the run was given it (no password); empty when unknown
  std::string database;
};

// $XDG_DATA_HOME/qr2fr/backups, or ~/.local/share/qr2fr/backups.
std::filesystem::path DefaultBackupRoot();

// Where the window's runs that keep no originals put their review pages:
// $XDG_DATA_HOME/qr2fr/reviews, or ~/.local/share/qr2fr/reviews.
std::filesystem::path DefaultReviewRoot();

// Makes a new, empty folder for a run's review starting at `now` under root,
// named as the backup folders are (root made when missing, both for the
// owner only). Throws std::runtime_error naming the folder and the reason.
std::filesystem::path MakeRunReviewFolder(
    const std::filesystem::path& root,
    std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

// Makes a new, empty folder for a run starting at `now` under root (made
// when missing, for the owner only), with its run file. Never reuses a
// folder. Throws std::runtime_error naming the folder and the reason.
std::filesystem::path MakeRunBackupFolder(
    const std::filesystem::path& root, const std::string& server, const std::string& database,
    std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

// The run kept in folder; nullopt when it holds neither a run file nor a
// manifest.
std::optional<BackupRunInfo> ReadBackupRun(const std::filesystem::path& folder);

// Every run under root, newest first; runs that kept nothing are left out.
// A missing root gives none.
std::vector<BackupRunInfo> ListBackupRuns(const std::filesystem::path& root);

// Removes a run folder made by MakeRunBackupFolder when it kept no original;
// true when it is gone. Anything else in it keeps it.
bool RemoveUnusedBackupFolder(const std::filesystem::path& folder);

}  // namespace qr2fr
