/*
 * Tests the resave command, which reads a report document and writes it back out, by running it
 * through RunCli. Each test's SetUp builds a one-page report in memory with a master data band and
 * one memo, saves it as XML, and writes that text to in.fr3 in a folder of its own. What resave
 * writes is compared with that text byte for byte. An unchanged document must come back identical,
 * and unknown objects and attributes must stay in place. Older forms are rewritten with one
 * standard-error line per change, and every failure must be one line that leaves the output and
 * the folder untouched.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/cli_runner.h"
#include "cli/commands.h"
#include "frmodel/fr_components.h"
#include "frmodel/fr_report.h"
#include "frmodel/report_xml.h"

namespace qr2fr::cli {
namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream out;
  out << file.rdbuf();
  return out.str();
}

void Spit(const fs::path& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

class Resave : public testing::Test {
 protected:
  void SetUp() override {
    // The random seed and the test name make the folder unique per test; remove_all clears one
    // left by an earlier run.
    dir_ = fs::temp_directory_path() /
           ("qr2fr_resave_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "_" + testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    TfrxReport report;
    // Both dates get one fixed value, so the expected text does not depend on their defaults.
    report.ReportOptions.CreateDate = report.ReportOptions.LastChange = 40000.5;
    auto& page = report.CreateChild<TfrxReportPage>();
    // The later tests find the memo by the name given here, Memo1.
    page.CreateUniqueName();
    auto& band = page.CreateChild<TfrxMasterData>();
    band.CreateUniqueName();
    auto& memo = band.CreateChild<TfrxMemoView>();
    memo.CreateUniqueName();
    memo.Memo = {"[QRY.\"NAME\"]"};
    document_ = SaveReportToXml(report);
    Spit(dir_ / "in.fr3", document_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path dir_;
  std::string document_;
};

TEST_F(Resave, WritesTheSameDocumentToAFile) {
  const fs::path out = dir_ / "out.fr3";
  EXPECT_EQ(RunCli({"resave", (dir_ / "in.fr3").string(), "-o", out.string()}).status, kExitOk);
  EXPECT_EQ(Slurp(out), document_);
}

TEST_F(Resave, WritesToStandardOutputWithoutO) {
  const RunResult r = RunCli({"resave", (dir_ / "in.fr3").string()});
  EXPECT_EQ(r.status, kExitOk);
  EXPECT_EQ(r.out, document_);
}

TEST_F(Resave, KeepsObjectsAndAttributesTheModelDoesNotKnowInPlace) {
  std::string doc = document_;
  // The insert point relies on the saved layout of two-space indents and CRLF line ends, which the
  // inserted lines copy.
  doc.insert(doc.find("  <TfrxReportPage"),
             "  <TfrxDialogPage Name=\"Dialog1\" Height=\"200\">\r\n"
             "    <TfrxButtonControl Name=\"Button1\" Caption=\"O&#38;K\"/>\r\n"
             "  </TfrxDialogPage>\r\n");
  const std::string memo = "<TfrxMemoView Name=\"Memo1\"";
  // Adds an attribute the model does not know right after the memo's name.
  doc.insert(doc.find(memo) + memo.size(), " Cursor=\"crHandPoint\"");
  Spit(dir_ / "dialog.fr3", doc);
  const RunResult r =
      RunCli({"resave", (dir_ / "dialog.fr3").string(), "-o", (dir_ / "out.fr3").string()});
  EXPECT_EQ(r.status, kExitOk);
  EXPECT_EQ(r.err, "");  // nothing changes
  EXPECT_EQ(Slurp(dir_ / "out.fr3"), doc);
}

TEST_F(Resave, SaysWhatItChanges) {
  std::string doc = document_;
  // 16 is the length of Version="3.23.1", so the version becomes 3.15; 6 is the length of "
  // Text=", which becomes the older Memo.Text= form.
  doc.replace(doc.find("Version=\"3.23.1\""), 16, "Version=\"3.15\"");
  doc.replace(doc.find(" Text="), 6, " Memo.Text=");
  Spit(dir_ / "old.fr3", doc);
  const fs::path summary = dir_ / "resave.json";
  const RunResult r = RunCli({"resave", (dir_ / "old.fr3").string(), "-o",
                              (dir_ / "out.fr3").string(), "--summary", summary.string()});
  EXPECT_EQ(r.status, kExitOk);
  EXPECT_EQ(r.err, "Version 3.15 is written as 3.23.1\nMemo.Text of 1 object is written as Text\n");
  // Both changes are undone, so the output equals the text the fixture saved.
  EXPECT_EQ(Slurp(dir_ / "out.fr3"), document_);
  const auto json = nlohmann::json::parse(Slurp(summary));
  EXPECT_EQ(json["version"], 1);
  EXPECT_EQ(json["command"], "resave");
  ASSERT_EQ(json["reports"].size(), 1u);
  EXPECT_EQ(json["reports"][0]["outcome"], "resaved");
  EXPECT_EQ(json["reports"][0]["changes"].size(), 2u);
}

struct FailureCase {
  const char* what;
  const char* content;  // nullptr: the input file does not exist
  std::vector<std::string> extra;
};

class ResaveFailure : public Resave, public testing::WithParamInterface<FailureCase> {};

TEST_P(ResaveFailure, OneLineExitOneAndOutputUntouched) {
  const fs::path in = dir_ / "bad.fr3";
  // A null content leaves bad.fr3 absent.
  if (GetParam().content) Spit(in, GetParam().content);
  const fs::path out = dir_ / "out.fr3";
  Spit(out, "previous");
  std::vector<std::string> args{"resave", in.string(), "-o", out.string()};
  args.insert(args.end(), GetParam().extra.begin(), GetParam().extra.end());
  const RunResult r = RunCli(args);
  const int status = r.status;
  const std::string& errors = r.err;
  EXPECT_EQ(status, kExitFailed);
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
  EXPECT_EQ(Slurp(out), "previous");
  // Only this case's two files and the fixture's in.fr3 may remain, so a failed run must remove
  // any file it started.
  for (const auto& entry : fs::directory_iterator(dir_))
    EXPECT_TRUE(entry.path() == in || entry.path() == out || entry.path() == dir_ / "in.fr3")
        << "left behind: " << entry.path();
}

// The last case is a valid document that fails only through an unknown --codepage value.
INSTANTIATE_TEST_SUITE_P(
    Table, ResaveFailure,
    testing::Values(FailureCase{"missing", nullptr, {}}, FailureCase{"not xml", "garbage", {}},
                    FailureCase{"wrong root", "<TfrxDialogPage/>", {}},
                    FailureCase{"bad PropData", "<TfrxReport PropData=\"0\"/>", {}},
                    FailureCase{"bad code page", "<TfrxReport/>", {"--codepage", "999999"}}),
    [](const testing::TestParamInfo<FailureCase>& info) {
      // gtest allows only letters, digits and underscores in parameter names, so spaces become
      // underscores.
      std::string name = info.param.what;
      for (char& c : name)
        if (c == ' ') c = '_';
      return name;
    });

}  // namespace
}  // namespace qr2fr::cli
