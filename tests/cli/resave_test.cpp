#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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
    dir_ = fs::temp_directory_path() /
           ("qr2fr_resave_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "_" + testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    TfrxReport report;
    report.ReportOptions.CreateDate = report.ReportOptions.LastChange = 40000.5;
    auto& page = report.CreateChild<TfrxReportPage>();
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

TEST_F(Resave, WarnsAboutObjectsItLeavesOut) {
  std::string doc = document_;
  doc.insert(doc.find("  <TfrxReportPage"), "  <TfrxDialogPage Name=\"Dialog1\"/>\r\n");
  Spit(dir_ / "dialog.fr3", doc);
  const RunResult r =
      RunCli({"resave", (dir_ / "dialog.fr3").string(), "-o", (dir_ / "out.fr3").string()});
  const std::string& errors = r.err;
  EXPECT_EQ(r.status, kExitOk);
  EXPECT_NE(errors.find("TfrxDialogPage (Dialog1)"), std::string::npos) << errors;
  EXPECT_EQ(Slurp(dir_ / "out.fr3"), document_);
}

struct FailureCase {
  const char* what;
  const char* content;  // nullptr: the input file does not exist
  std::vector<std::string> extra;
};

class ResaveFailure : public Resave, public testing::WithParamInterface<FailureCase> {};

TEST_P(ResaveFailure, OneLineExitOneAndOutputUntouched) {
  const fs::path in = dir_ / "bad.fr3";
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
  for (const auto& entry : fs::directory_iterator(dir_))
    EXPECT_TRUE(entry.path() == in || entry.path() == out || entry.path() == dir_ / "in.fr3")
        << "left behind: " << entry.path();
}

INSTANTIATE_TEST_SUITE_P(
    Table, ResaveFailure,
    testing::Values(FailureCase{"missing", nullptr, {}}, FailureCase{"not xml", "garbage", {}},
                    FailureCase{"wrong root", "<TfrxDialogPage/>", {}},
                    FailureCase{"bad PropData", "<TfrxReport PropData=\"0\"/>", {}},
                    FailureCase{"bad code page", "<TfrxReport/>", {"--codepage", "999999"}}),
    [](const testing::TestParamInfo<FailureCase>& info) {
      std::string name = info.param.what;
      for (char& c : name)
        if (c == ' ') c = '_';
      return name;
    });

}  // namespace
}  // namespace qr2fr::cli
