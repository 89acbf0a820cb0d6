/*
 * Tests the reading and writing of settings files. ParseIniInteger reads ini values, and IniFile
 * edits keys while keeping every untouched line. The settings file goes beside the program or into
 * the user's configuration folder. ConverterSettings is loaded and saved with owner-only
 * permissions. Placement is checked through SettingsLookup, whose environment values and
 * writability check a test can fill in instead of using the real system.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "app/settings.h"
#include "base/ini_file.h"
#include "support/temp_folder.h"

namespace qr2fr {
namespace {
namespace fs = std::filesystem;
using testing_support::ReadBytes;
using testing_support::TempFolder;
using testing_support::WriteBytes;

// One ParseIniInteger case: the text and its value, or nullopt where the text must be rejected.
struct IntegerCase {
  const char* text;
  std::optional<long long> value;
};

class IniInteger : public testing::TestWithParam<IntegerCase> {};

TEST_P(IniInteger, ParsesDecimalAndHexadecimal) {
  EXPECT_EQ(ParseIniInteger(GetParam().text), GetParam().value) << GetParam().text;
}

// Spaces around the number are allowed, and 0x or 0X marks hexadecimal. Empty text, a bare 0x,
// decimals, words and values beyond long long are rejected.
INSTANTIATE_TEST_SUITE_P(
    Table, IniInteger,
    testing::Values(IntegerCase{"0", 0}, IntegerCase{"2", 2}, IntegerCase{" 12 ", 12},
                    IntegerCase{"-3", -3}, IntegerCase{"0x1", 1}, IntegerCase{"0X1f", 31},
                    IntegerCase{"yes", std::nullopt}, IntegerCase{"", std::nullopt},
                    IntegerCase{"0x", std::nullopt}, IntegerCase{"1.5", std::nullopt},
                    IntegerCase{"99999999999999999999", std::nullopt}));

TEST(IniFile, KeepsOtherLinesAndOrderWhenWriting) {
  IniFile ini = IniFile::FromText(
      "; kept\n[Other]\nA=1\n\n[database]\nusername = old\nEXTRA=x\n\n[Last]\nB=2\n");
  // Section and key names match without regard to case. The existing database section and username
  // line are updated in place and keep their spelling, and the spaces around the = go.
  ini.WriteString("DATABASE", "USERNAME", "new");
  // A new key goes at the end of its section, before the blank line. A new section goes after the
  // last one, preceded by a blank line.
  ini.WriteString("DATABASE", "PASSWORD", "pw");
  ini.WriteString("COMMON", "FONT_NAME", "Arial");
  EXPECT_EQ(ini.Text(),
            "; kept\n[Other]\nA=1\n\n[database]\nusername=new\nEXTRA=x\nPASSWORD=pw\n\n[Last]\n"
            "B=2\n\n[COMMON]\nFONT_NAME=Arial\n");
  // Reading also ignores case, and a missing key gives the default passed in.
  EXPECT_EQ(ini.ReadString("Database", "UserName", "?"), "new");
  EXPECT_EQ(ini.ReadString("Last", "missing", "dflt"), "dflt");
}

TEST(IniFile, KeepsWindowsLineEnds) {
  IniFile ini = IniFile::FromText("[A]\r\nK=1\r\n");
  ini.WriteString("A", "K", "2");
  // A rewritten line keeps its CRLF ending.
  EXPECT_EQ(ini.Text(), "[A]\r\nK=2\r\n");
}

TEST(IniFile, SaveReplacesTheFileAndOnlyTheOwnerMayReadIt) {
  TempFolder dir("qr2fr-ini");
  const auto file = dir / "x.ini";
  WriteBytes(file, "[A]\nK=1\n");
  // The file starts open to everyone, so the 0600 check below shows that Save sets the mode and
  // does not carry the old one over.
  fs::permissions(file, fs::perms::all);
  IniFile ini = IniFile::Load(file);
  ini.WriteString("A", "K", "2");
  ini.Save(file);
  EXPECT_EQ(ReadBytes(file), "[A]\nK=2\n");
  struct stat st {};
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // No x.ini.tmp file is left behind after saving.
  EXPECT_FALSE(fs::exists(dir / "x.ini.tmp"));
}

TEST(IniFile, SaveIntoAMissingFolderFailsNamingTheFile) {
  TempFolder dir("qr2fr-ini");
  try {
    IniFile().Save(dir / "no" / "x.ini");
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("x.ini"), std::string::npos) << e.what();
    // The message holds both the file name and the system's error text.
    EXPECT_NE(std::string(e.what()).find("No such file"), std::string::npos) << e.what();
  }
}

TEST(Settings, FileLiesBesideTheProgramWhateverTheCurrentFolder) {
  // The settings file is settings.ini in the program's own folder.
  EXPECT_EQ(SettingsFileName("/opt/qr2fr/bin/qr2frconverter"), "/opt/qr2fr/bin/settings.ini");
  const auto before = fs::current_path();
  fs::current_path("/");
  // Even with the current folder at /, the file for ProgramFile lies in the tests folder under
  // QR2FR_BINARY_DIR, so the path does not depend on the current folder.
  EXPECT_EQ(SettingsFileName(ProgramFile()).parent_path(), fs::path(QR2FR_BINARY_DIR) / "tests");
  fs::current_path(before);
}

struct PlaceCase {
  const char* name;
  bool besideExists;
  bool folderWritable;
  std::optional<std::string> xdgConfigHome;
  std::optional<std::string> home;
  const char* expected;  // "beside" or an absolute path
};

class SettingsPlace : public testing::TestWithParam<PlaceCase> {};

TEST_P(SettingsPlace, BesideTheProgramWhenPossibleElseTheUsersConfigurationFolder) {
  const PlaceCase& c = GetParam();
  TempFolder dir("qr2fr-place");
  const fs::path program = dir / "qr2frconverter";
  if (c.besideExists) WriteBytes(dir / "settings.ini", "[DATABASE]\n");
  SettingsLookup lookup;
  lookup.xdgConfigHome = c.xdgConfigHome;
  lookup.home = c.home;
  fs::path asked;
  // Records which folder the lookup asked about and answers with the case's writability.
  lookup.folderWritable = [&](const fs::path& folder) {
    asked = folder;
    return c.folderWritable;
  };
  const fs::path expected =
      std::string(c.expected) == "beside" ? dir / "settings.ini" : fs::path(c.expected);
  EXPECT_EQ(LocateSettingsFile(program, lookup), expected);
  // The program's folder is checked for writing only when no file already lies beside the program.
  if (!c.besideExists) EXPECT_EQ(asked, dir.path());
}

// A file already beside the program is used even in a read-only folder. Otherwise a writable
// program folder gets a new one there. Failing that, XDG_CONFIG_HOME/qr2fr is used when it is set,
// not empty and absolute, else HOME/.config/qr2fr. With no home either, the file stays beside the
// program.
INSTANTIATE_TEST_SUITE_P(
    Table, SettingsPlace,
    testing::Values(
        PlaceCase{"BesideExistsInAReadOnlyFolder", true, false, "/x/cfg", "/home/u", "beside"},
        PlaceCase{"BesideWritable", false, true, "/x/cfg", "/home/u", "beside"},
        PlaceCase{"ReadOnlyFolderGoesToXdg", false, false, "/x/cfg", "/home/u",
                  "/x/cfg/qr2fr/settings.ini"},
        PlaceCase{"XdgUnsetGoesToDotConfig", false, false, std::nullopt, "/home/u",
                  "/home/u/.config/qr2fr/settings.ini"},
        PlaceCase{"XdgEmptyIsUnset", false, false, "", "/home/u",
                  "/home/u/.config/qr2fr/settings.ini"},
        PlaceCase{"XdgRelativeIsIgnored", false, false, "cfg", "/home/u",
                  "/home/u/.config/qr2fr/settings.ini"},
        PlaceCase{"NoHomeStaysBeside", false, false, std::nullopt, std::nullopt, "beside"}),
    [](const testing::TestParamInfo<PlaceCase>& info) { return std::string(info.param.name); });

TEST(Settings, TheFileSystemSaysWhichFoldersAreWritable) {
  TempFolder dir("qr2fr-place");
  const SettingsLookup lookup = SettingsLookup::FromEnvironment();
  // The real check says yes for an existing writable folder and no for a missing one.
  EXPECT_TRUE(lookup.folderWritable(dir.path()));
  EXPECT_FALSE(lookup.folderWritable(dir / "missing"));
  // Installed programs never write beside themselves, whoever runs them.
  EXPECT_FALSE(lookup.folderWritable("/usr/bin"));
  EXPECT_FALSE(lookup.folderWritable("/usr/local/bin"));
  fs::create_directory(dir / "read-only");
  fs::permissions(dir / "read-only", fs::perms::owner_read | fs::perms::owner_exec);
  // The superuser may write anywhere; everybody else may not write here.
  if (geteuid() != 0) {
    // A folder the owner may only read and enter is not writable, so LocateSettingsFile falls back
    // to the configuration folder given.
    EXPECT_FALSE(lookup.folderWritable(dir / "read-only"));
    EXPECT_EQ(LocateSettingsFile(dir / "read-only" / "qr2frconverter",
                                 {"/x/cfg", "/home/u", lookup.folderWritable}),
              "/x/cfg/qr2fr/settings.ini");
  }
  // Gives write rights back so the folder can be deleted again.
  fs::permissions(dir / "read-only", fs::perms::owner_all);
}

TEST(Settings, TheEnvironmentGivesTheConfigurationAndHomeFolders) {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // Keeps the current value so the test can put it back at the end.
  const std::optional<std::string> saved = xdg ? std::optional<std::string>(xdg) : std::nullopt;
  setenv("XDG_CONFIG_HOME", "/somewhere/cfg", 1);
  EXPECT_EQ(SettingsLookup::FromEnvironment().xdgConfigHome, "/somewhere/cfg");
  unsetenv("XDG_CONFIG_HOME");
  const SettingsLookup lookup = SettingsLookup::FromEnvironment();
  // An unset variable gives nullopt, while a home folder is expected to be found in the test
  // environment.
  EXPECT_EQ(lookup.xdgConfigHome, std::nullopt);
  EXPECT_TRUE(lookup.home.has_value());
  // Puts back an earlier value. A variable that was unset to begin with stays unset after the
  // unsetenv above.
  if (saved) setenv("XDG_CONFIG_HOME", saved->c_str(), 1);
}

TEST(Settings, SavingMakesTheMissingFoldersForTheOwnerOnly) {
  TempFolder dir("qr2fr-settings");
  const auto file = dir / "cfg" / "qr2fr" / "settings.ini";
  ConverterSettings s;
  s.password = "pw";
  // Neither cfg nor cfg/qr2fr exists yet. Saving creates both folders with mode 0700 and the file
  // with 0600.
  SaveSettings(file, s);
  EXPECT_EQ(LoadSettings(file).password, "pw");
  for (const auto& folder : {dir / "cfg", dir / "cfg" / "qr2fr"}) {
    struct stat st {};
    ASSERT_EQ(stat(folder.c_str(), &st), 0) << folder;
    EXPECT_EQ(st.st_mode & 0777, 0700u) << folder;
  }
  struct stat st {};
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(Settings, SavingWhereNoFolderCanBeMadeNamesTheFolder) {
  TempFolder dir("qr2fr-settings");
  WriteBytes(dir / "plain", "a file, not a folder");
  try {
    SaveSettings(dir / "plain" / "qr2fr" / "settings.ini", ConverterSettings{});
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    // The error names the file that stands where a folder was needed.
    EXPECT_NE(std::string(e.what()).find("plain"), std::string::npos) << e.what();
  }
}

TEST(Settings, MissingFileGivesTheDefaultsAndSavingWritesAllSevenKeys) {
  TempFolder dir("qr2fr-settings");
  const auto file = dir / "settings.ini";
  const ConverterSettings s = LoadSettings(file);
  EXPECT_EQ(s.username, "");
  EXPECT_EQ(s.password, "");
  EXPECT_EQ(s.server, "");
  EXPECT_EQ(s.database, "");
  EXPECT_FALSE(s.windowsAuth);
  EXPECT_EQ(s.conversionTable, "");
  EXPECT_EQ(s.fontName, "Tahoma");
  SaveSettings(file, s);
  // Seven keys in a fixed order over two sections, WINDOWS_AUTH as 0, and the default font written
  // out even though no file held it.
  EXPECT_EQ(ReadBytes(file),
            "[DATABASE]\nUSERNAME=\nPASSWORD=\nSERVER=\nDATABASE=\nWINDOWS_AUTH=0\n\n[COMMON]\n"
            "CONVERSION_TABLE=\nFONT_NAME=Tahoma\n");
}

struct AuthCase {
  const char* value;
  bool on;
};

class WindowsAuth : public testing::TestWithParam<AuthCase> {};

TEST_P(WindowsAuth, AnyWholeNumberButZeroIsOnAndIsWrittenBackAsOne) {
  TempFolder dir("qr2fr-settings");
  const auto file = dir / "settings.ini";
  WriteBytes(file, std::string("[DATABASE]\nWINDOWS_AUTH=") + GetParam().value + "\n");
  const ConverterSettings s = LoadSettings(file);
  EXPECT_EQ(s.windowsAuth, GetParam().on);
  SaveSettings(file, s);
  EXPECT_EQ(IniFile::Load(file).ReadString("DATABASE", "WINDOWS_AUTH", ""),
            GetParam().on ? "1" : "0");
}

// Any value parsing to a non-zero integer turns it on, hexadecimal and negatives included. 0, 0x0
// and a word such as on turn it off, and saving writes back only 1 or 0.
INSTANTIATE_TEST_SUITE_P(Table, WindowsAuth,
                         testing::Values(AuthCase{"2", true}, AuthCase{"0x1", true},
                                         AuthCase{"-1", true}, AuthCase{"0", false},
                                         AuthCase{"0x0", false}, AuthCase{"on", false}));

TEST(Settings, PasswordIsStoredInPlainTextAndOtherKeysSurvive) {
  TempFolder dir("qr2fr-settings");
  const auto file = dir / "settings.ini";
  // A key the settings do not know must survive a save unchanged.
  WriteBytes(file, "[COMMON]\nEVENT_LOG=/var/log/x.dbf\n");
  ConverterSettings s;
  s.username = "sa";
  s.password = "S3cret!";
  s.server = "sqlite:/tmp/r.sqlite";
  s.fontName = "Arial";
  SaveSettings(file, s);
  const std::string text = ReadBytes(file);
  // The password appears in the file text exactly as set, and reads back the same.
  EXPECT_NE(text.find("PASSWORD=S3cret!\n"), std::string::npos);
  EXPECT_NE(text.find("EVENT_LOG=/var/log/x.dbf\n"), std::string::npos);
  const ConverterSettings back = LoadSettings(file);
  EXPECT_EQ(back.password, "S3cret!");
  EXPECT_EQ(back.server, "sqlite:/tmp/r.sqlite");
  EXPECT_EQ(back.fontName, "Arial");
}

}  // namespace
}  // namespace qr2fr
