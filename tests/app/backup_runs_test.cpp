// The folders where runs keep their originals: named by time, never reused,
// listed newest first, removed when a run kept nothing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>

#include "app/backup_runs.h"
#include "app/backup_store.h"
#include "support/temp_folder.h"

namespace qr2fr {
namespace {
namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;
using testing_support::ReadBytes;
using testing_support::TempFolder;

// 2026-12-13 14:05:09 in the local time zone.
std::chrono::system_clock::time_point At(int hour, int minute, int second) {
  // tm_year counts from 1900 and tm_mon from zero, so 11 is the twelfth month; tm_isdst -1 lets
  // mktime decide on daylight saving, keeping the time local in any season.
  std::tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 11;
  t.tm_mday = 13;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  t.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(std::mktime(&t));
}

TEST(BackupRuns, DefaultRootFollowsTheDataFolder) {
  // The old value is copied, as the pointer from getenv may not survive setenv; the end of the
  // test restores it or unsets it.
  const char* oldData = std::getenv("XDG_DATA_HOME");
  const std::string keptData = oldData ? oldData : "";
  setenv("XDG_DATA_HOME", "/srv/data", 1);
  EXPECT_EQ(DefaultBackupRoot(), fs::path("/srv/data/qr2fr/backups"));
  EXPECT_EQ(DefaultReviewRoot(), fs::path("/srv/data/qr2fr/reviews"));
  setenv("XDG_DATA_HOME", "relative", 1);  // ignored, as every XDG program does
  // HOME is set to itself, or to a fallback when unset, so the expected fallback path is built
  // from a defined value.
  setenv("HOME", getenv("HOME") ? getenv("HOME") : "/home/op", 1);
  EXPECT_EQ(DefaultBackupRoot(), fs::path(getenv("HOME")) / ".local/share/qr2fr/backups");
  EXPECT_EQ(DefaultReviewRoot(), fs::path(getenv("HOME")) / ".local/share/qr2fr/reviews");
  // EXPECT failures do not stop the test, so this restore always runs.
  if (oldData)
    setenv("XDG_DATA_HOME", keptData.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
}

TEST(BackupRuns, AFolderPerRunNamedByItsTimeAndNeverReused) {
  TempFolder dir("qr2fr-runs");
  const fs::path root = dir / "deep" / "backups";
  // Two calls in the same second: the second folder gets a -2 suffix instead of reusing the first,
  // and the missing 'deep' parent is created.
  const fs::path first = MakeRunBackupFolder(root, "sqlite:/x.sqlite", "", At(14, 5, 9));
  const fs::path second = MakeRunBackupFolder(root, "sqlite:/x.sqlite", "", At(14, 5, 9));
  EXPECT_EQ(first, root / "2026-12-13_14-05-09");
  EXPECT_EQ(second, root / "2026-12-13_14-05-09-2");
  // Both the root and the run folder grant read, write and search to the owner and nothing to
  // others.
  EXPECT_EQ(fs::status(root).permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_EQ(fs::status(first).permissions() & fs::perms::all, fs::perms::owner_all);

  // The run file written at creation reads back with its time, server and a report count of zero,
  // as nothing was saved yet.
  const auto run = ReadBackupRun(first);
  ASSERT_TRUE(run);
  EXPECT_EQ(run->started, "2026-12-13 14:05:09");
  EXPECT_EQ(run->server, "sqlite:/x.sqlite");
  EXPECT_EQ(run->reports, 0);
}

TEST(BackupRuns, ReviewFoldersAreNamedTheSameWayAndForTheOwnerOnly) {
  TempFolder dir("qr2fr-runs");
  const fs::path root = dir / "deep" / "reviews";
  EXPECT_EQ(MakeRunReviewFolder(root, At(14, 5, 9)), root / "2026-12-13_14-05-09");
  EXPECT_EQ(MakeRunReviewFolder(root, At(14, 5, 9)), root / "2026-12-13_14-05-09-2");
  EXPECT_TRUE(fs::is_empty(root / "2026-12-13_14-05-09"));
  EXPECT_EQ(fs::status(root).permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_EQ(fs::status(root / "2026-12-13_14-05-09").permissions() & fs::perms::all,
            fs::perms::owner_all);
  // A regular file in the path makes the folder impossible to create, and the error must name that
  // file.
  testing_support::WriteBytes(dir / "file", "x");
  try {
    MakeRunReviewFolder(dir / "file" / "reviews");
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_THAT(e.what(), HasSubstr("cannot create the review folder " + (dir / "file").string()));
  }
}

TEST(BackupRuns, TheRunFileHoldsNoPassword) {
  TempFolder dir("qr2fr-runs");
  const fs::path folder =
      MakeRunBackupFolder(dir.path(), "odbc:DSN=reports;PWD=secret;UID=qv", "qv", At(9, 0, 0));
  // The password field is dropped from the stored server string while the other fields keep their
  // order; the database is stored on its own.
  EXPECT_THAT(ReadBytes(folder / "run.json"), Not(HasSubstr("secret")));
  EXPECT_EQ(ReadBackupRun(folder)->server, "odbc:DSN=reports;UID=qv");
  EXPECT_EQ(ReadBackupRun(folder)->database, "qv");
}

TEST(BackupRuns, ListsRunsThatKeptSomethingNewestFirst) {
  TempFolder dir("qr2fr-runs");
  // Saves the given number of reports into a run's folder, so the run counts as having kept
  // something.
  const auto keep = [&](const fs::path& folder, int reports) {
    BackupStore store(folder);
    for (int i = 0; i < reports; ++i) store.Save("R" + std::to_string(i), "old", "<?xml new");
  };
  keep(MakeRunBackupFolder(dir.path(), "a", "", At(9, 0, 0)), 2);
  // Ten runs in one second get the plain name and suffixes -2 through -10.
  for (int i = 0; i < 10; ++i) keep(MakeRunBackupFolder(dir.path(), "b", "", At(10, 0, 0)), 1);
  // A run that kept nothing and a folder that is not a run are both left out, so 1 + 10 runs are
  // listed.
  MakeRunBackupFolder(dir.path(), "c", "", At(11, 0, 0));  // kept nothing
  fs::create_directories(dir / "unrelated");

  const std::vector<BackupRunInfo> runs = ListBackupRuns(dir.path());
  ASSERT_EQ(runs.size(), 11u);
  // Suffixes sort as numbers: -10 comes before -2, the reverse of a plain descending text sort.
  EXPECT_EQ(runs[0].folder.filename(), "2026-12-13_10-00-00-10");
  EXPECT_EQ(runs[8].folder.filename(), "2026-12-13_10-00-00-2");
  EXPECT_EQ(runs[9].folder.filename(), "2026-12-13_10-00-00");
  EXPECT_EQ(runs[10].folder.filename(), "2026-12-13_09-00-00");
  EXPECT_EQ(runs[10].reports, 2);
  EXPECT_EQ(runs[10].server, "a");
  // A root that does not exist lists no runs instead of failing.
  EXPECT_TRUE(ListBackupRuns(dir / "missing").empty());
}

TEST(BackupRuns, OnlyAnUnusedFolderIsRemoved) {
  TempFolder dir("qr2fr-runs");
  const fs::path unused = MakeRunBackupFolder(dir.path(), "s", "", At(9, 0, 0));
  const fs::path used = MakeRunBackupFolder(dir.path(), "s", "", At(9, 0, 0));
  BackupStore(used).Save("R", "old", "new");
  // The result says whether the folder was removed; one holding a saved report stays with its
  // file.
  EXPECT_TRUE(RemoveUnusedBackupFolder(unused));
  EXPECT_FALSE(fs::exists(unused));
  EXPECT_FALSE(RemoveUnusedBackupFolder(used));
  EXPECT_TRUE(fs::exists(used / "R.qrs"));
}

TEST(BackupRuns, AFolderThatCannotBeMadeIsNamed) {
  TempFolder dir("qr2fr-runs");
  testing_support::WriteBytes(dir / "file", "x");
  try {
    // The overload without a time is used here; the error names the file that blocks the path.
    MakeRunBackupFolder(dir / "file" / "backups", "s", "");
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_THAT(e.what(), HasSubstr((dir / "file").string()));
  }
}

TEST(BackupStoreFolder, AStoreToReadFromMustExistAndIsNeverMade) {
  TempFolder dir("qr2fr-runs");
  try {
    // MustExist neither creates the missing folder nor accepts a regular file in its place.
    BackupStore(dir / "new", BackupFolder::MustExist);
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_THAT(e.what(), HasSubstr((dir / "new").string() + " does not exist"));
  }
  EXPECT_FALSE(fs::exists(dir / "new"));
  testing_support::WriteBytes(dir / "file", "x");
  EXPECT_THROW(BackupStore(dir / "file", BackupFolder::MustExist), std::runtime_error);
}

}  // namespace
}  // namespace qr2fr
