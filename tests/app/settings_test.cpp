#include <gtest/gtest.h>
#include <sys/stat.h>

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

struct IntegerCase {
  const char* text;
  std::optional<long long> value;
};

class IniInteger : public testing::TestWithParam<IntegerCase> {};

TEST_P(IniInteger, ParsesDecimalAndHexadecimal) {
  EXPECT_EQ(ParseIniInteger(GetParam().text), GetParam().value) << GetParam().text;
}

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
  ini.WriteString("DATABASE", "USERNAME", "new");
  ini.WriteString("DATABASE", "PASSWORD", "pw");
  ini.WriteString("COMMON", "FONT_NAME", "Arial");
  EXPECT_EQ(ini.Text(),
            "; kept\n[Other]\nA=1\n\n[database]\nusername=new\nEXTRA=x\nPASSWORD=pw\n\n[Last]\n"
            "B=2\n\n[COMMON]\nFONT_NAME=Arial\n");
  EXPECT_EQ(ini.ReadString("Database", "UserName", "?"), "new");
  EXPECT_EQ(ini.ReadString("Last", "missing", "dflt"), "dflt");
}

TEST(IniFile, KeepsWindowsLineEnds) {
  IniFile ini = IniFile::FromText("[A]\r\nK=1\r\n");
  ini.WriteString("A", "K", "2");
  EXPECT_EQ(ini.Text(), "[A]\r\nK=2\r\n");
}

TEST(IniFile, SaveReplacesTheFileAndOnlyTheOwnerMayReadIt) {
  TempFolder dir("qr2fr-ini");
  const auto file = dir / "x.ini";
  WriteBytes(file, "[A]\nK=1\n");
  fs::permissions(file, fs::perms::all);
  IniFile ini = IniFile::Load(file);
  ini.WriteString("A", "K", "2");
  ini.Save(file);
  EXPECT_EQ(ReadBytes(file), "[A]\nK=2\n");
  struct stat st {};
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_FALSE(fs::exists(dir / "x.ini.tmp"));
}

TEST(IniFile, SaveIntoAMissingFolderFailsNamingTheFile) {
  TempFolder dir("qr2fr-ini");
  try {
    IniFile().Save(dir / "no" / "x.ini");
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("x.ini"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("No such file"), std::string::npos) << e.what();
  }
}

TEST(Settings, FileLiesBesideTheProgramWhateverTheCurrentFolder) {
  EXPECT_EQ(SettingsFileName("/opt/qr2fr/bin/qr2frconverter"), "/opt/qr2fr/bin/settings.ini");
  const auto before = fs::current_path();
  fs::current_path("/");
  EXPECT_EQ(SettingsFileName(ProgramFile()).parent_path(), fs::path(QR2FR_BINARY_DIR) / "tests");
  fs::current_path(before);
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

INSTANTIATE_TEST_SUITE_P(Table, WindowsAuth,
                         testing::Values(AuthCase{"2", true}, AuthCase{"0x1", true},
                                         AuthCase{"-1", true}, AuthCase{"0", false},
                                         AuthCase{"0x0", false}, AuthCase{"on", false}));

TEST(Settings, PasswordIsStoredInPlainTextAndOtherKeysSurvive) {
  TempFolder dir("qr2fr-settings");
  const auto file = dir / "settings.ini";
  WriteBytes(file, "[COMMON]\nEVENT_LOG=/var/log/x.dbf\n");
  ConverterSettings s;
  s.username = "sa";
  s.password = "S3cret!";
  s.server = "sqlite:/tmp/r.sqlite";
  s.fontName = "Arial";
  SaveSettings(file, s);
  const std::string text = ReadBytes(file);
  EXPECT_NE(text.find("PASSWORD=S3cret!\n"), std::string::npos);
  EXPECT_NE(text.find("EVENT_LOG=/var/log/x.dbf\n"), std::string::npos);
  const ConverterSettings back = LoadSettings(file);
  EXPECT_EQ(back.password, "S3cret!");
  EXPECT_EQ(back.server, "sqlite:/tmp/r.sqlite");
  EXPECT_EQ(back.fontName, "Arial");
}

}  // namespace
}  // namespace qr2fr
