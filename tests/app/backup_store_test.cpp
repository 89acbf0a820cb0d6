/*
 * Tests how report names become file names inside a backup folder, and how BackupStore keeps
 * original report bytes with a manifest of entries. Each save writes one file plus one manifest
 * line, and Entries and Content read them back. Reading checks the bytes and paths it finds and
 * throws on damage. A line left half-written is skipped, and a missing manifest gives an error
 * naming it.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/backup_store.h"
#include "app/file_names.h"
#include "support/temp_folder.h"

namespace qr2fr {
namespace {
using testing_support::ReadBytes;
using testing_support::TempFolder;
using testing_support::WriteBytes;

TEST(SafeFileName, KeepsNamesInsideTheFolder) {
  // Each pair is an input name and the name expected back. Slashes, backslashes and the characters
  // of the sixth case each become one underscore. A name of only dots, or no name at all, becomes
  // a single underscore. A leading dot gets an underscore in front, trailing dots and spaces are
  // cut, and non-ASCII letters pass through.
  const std::pair<std::string, std::string> cases[] = {{"Invoice", "Invoice"},
                                                       {"a/b\\c", "a_b_c"},
                                                       {"..", "_"},
                                                       {"", "_"},
                                                       {".hidden", "_.hidden"},
                                                       {"x:y*?\"<>|\n", "x_y_______"},
                                                       {"trailing. ", "trailing"},
                                                       {"Račun", "Račun"}};
  for (const auto& [name, safe] : cases) EXPECT_EQ(SafeFileName(name), safe) << name;
  // Over-long names are cut: 500 characters come back as 200.
  EXPECT_EQ(SafeFileName(std::string(500, 'a')).size(), 200u);
}

TEST(BackupStore, SavesEachReportAndKeepsTheLastEntryPerReport) {
  TempFolder dir("qr2fr-backup");
  BackupStore store(dir / "backup");
  // The first save for A/1 takes the plain file A_1.qrs. Its content holds a NUL byte, so the
  // string is built with an explicit length of 9 to keep the bytes after it.
  store.Save("A/1", std::string("old\0bytes", 9), "<?xml new");
  // A second save for the same report gets a numbered file, A_1-2.qrs, so the first file is not
  // overwritten.
  store.Save("A/1", "older", "<?xml newer");
  store.Save("B", "b", "<?xml b");
  // Entries is keyed by report name, with the later save for A/1 replacing the earlier one, hence
  // two entries for three saves.
  const auto entries = store.Entries();
  ASSERT_EQ(entries.size(), 2u);
  const BackupEntry& a = entries.at("A/1");
  EXPECT_EQ(a.file, "A_1-2.qrs");
  EXPECT_EQ(a.oldSha256, Sha256Hex("older"));
  EXPECT_EQ(a.newSha256, Sha256Hex("<?xml newer"));
  EXPECT_EQ(store.Content(a), "older");
  // The first backup file still holds the first bytes, NUL included, after the later save.
  EXPECT_EQ(ReadBytes(dir / "backup" / "A_1.qrs"), std::string("old\0bytes", 9));
}

TEST(BackupStore, RefusesTamperedOrEscapingEntries) {
  TempFolder dir("qr2fr-backup");
  BackupStore store(dir.path());
  store.Save("A", "old", "new");
  // Once the saved file's bytes differ from what was saved, Content throws instead of returning
  // them.
  WriteBytes(dir / "A.qrs", "changed");
  EXPECT_THROW(store.Content(store.Entries().at("A")), std::runtime_error);
  // A manifest line whose file climbs out of the folder with .. makes Entries throw for the whole
  // manifest.
  WriteBytes(dir / "manifest.jsonl",
             R"({"report":"X","key":"X","file":"../x","old_sha256":"1","new_sha256":"2"})"
             "\n");
  EXPECT_THROW(store.Entries(), std::runtime_error);
}

TEST(BackupStore, ALineCutShortByACrashIsSkipped) {
  TempFolder dir("qr2fr-backup");
  BackupStore store(dir.path());
  store.Save("A", "old", "new");
  // Appends a cut-off JSON line of the kind a crash in mid-write leaves; the complete entry before
  // it must still be read.
  WriteBytes(dir / "manifest.jsonl", ReadBytes(dir / "manifest.jsonl") + R"({"report":"B","ke)");
  EXPECT_EQ(store.Entries().size(), 1u);
}

TEST(BackupStore, MissingManifestIsAClearError) {
  TempFolder dir("qr2fr-backup");
  try {
    BackupStore(dir.path()).Entries();
    // Reached only if Entries did not throw.
    FAIL();
  } catch (const std::runtime_error& e) {
    // The error text names manifest.jsonl, so the user sees which file is missing.
    EXPECT_NE(std::string(e.what()).find("manifest.jsonl"), std::string::npos);
  }
}

}  // namespace
}  // namespace qr2fr
