// qr2fr convert as a user runs it: outputs, failures that keep old files, many
// reports in one run, and the samples read back unchanged by resave.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/cli_runner.h"
#include "cli/commands.h"
#include "qrmodel/stored_report_writer.h"
#include "runtime/report_dataset_list.h"
#include "stream/component_text.h"
#include "support/clean_state.h"

namespace qr2fr::cli {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::StartsWith;

// The report's creation and change dates are the time of conversion.
std::string WithoutDates(const std::string& xml) {
  // Removes both date attributes with their leading space, so two conversions made at different
  // moments compare equal.
  static const std::regex dates(R"( ReportOptions\.(CreateDate|LastChange)="[^"]*")");
  return std::regex_replace(xml, dates, "");
}

// Reads the whole file as bytes, with no line-ending translation.
std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Component text of one title band holding one label captioned Orders; the summary test counts
// these two as converted.
const char* const kReport = R"(object Title1: TQRDesignBand
  Left = 38
  Top = 40
  Width = 718
  Height = 30
  BandType = rbTitle
  object Label1: TQRDesignLabel
    Left = 4
    Top = 2
    Width = 100
    Height = 17
    Caption = 'Orders'
  end
end
)";

// A folder per test, named by process id and test name, so concurrent test programs and tests
// never share files. Run commands write into it and TearDown removes it.
class ConvertCommand : public testing_support::CleanStateTest {
 protected:
  void SetUp() override {
    // Named by process id and test name, so runs in parallel never share a folder.
    dir_ =
        fs::temp_directory_path() / ("qr2fr-convert-" + std::to_string(getpid()) + "-" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    setenv("XDG_CACHE_HOME", dir_.c_str(), 1);  // the field table's diagnostic copy
  }
  void TearDown() override {
    unsetenv("XDG_CACHE_HOME");
    // XDG_CACHE_HOME is restored before the folder is removed, so later tests do not write into a
    // deleted path.
    fs::remove_all(dir_);
  }
  fs::path Write(const std::string& name, const std::string& bytes) {
    const fs::path path = dir_ / name;
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // its path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  // Writes a stored report with default settings and the components parsed from kReport.
  fs::path GoodReport(const std::string& name) {
    return Write(name, qr::StoredReportWriter()
                           .Settings({})
                           .Components(stream::ParseComponentTexts(kReport))
                           .Take());
  }
  fs::path dir_;
};

TEST_F(ConvertCommand, WritesTheDocumentToStandardOutputOrAFile) {
  const fs::path report = GoodReport("orders.qrs");
  const RunResult toStdout = RunCli({"convert", report.string()});
  EXPECT_EQ(toStdout.status, kExitOk) << toStdout.err;
  // The document begins with the UTF-8 XML declaration and a CRLF line end.
  EXPECT_THAT(toStdout.out, StartsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"));

  const fs::path out = dir_ / "orders.fr3";
  const RunResult toFile = RunCli({"convert", report.string(), "-o", out.string()});
  EXPECT_EQ(toFile.status, kExitOk) << toFile.err;
  // A file written with -o holds the same document as standard output, apart from the dates.
  EXPECT_EQ(WithoutDates(Slurp(out)), WithoutDates(toStdout.out));
  // The label's caption reaches the document as a Text attribute.
  EXPECT_THAT(toStdout.out, HasSubstr("Text=\"Orders\""));
}

// One way a conversion can fail. The name becomes the test name, the bytes are the file's content,
// and why is a substring the error message must contain. The bytes "<missing>" mean no file is
// written at all.
struct BadInput {
  const char* name;
  std::string bytes;
  const char* why;
};

class ConvertFailure : public ConvertCommand, public testing::WithParamInterface<BadInput> {};

TEST_P(ConvertFailure, ExitsOneNamesTheReportAndKeepsTheOldOutput) {
  const BadInput& input = GetParam();
  // For "<missing>" the path points at a file that never exists.
  const fs::path report =
      input.bytes == "<missing>" ? dir_ / "missing.qrs" : Write("bad.qrs", input.bytes);
  // The existing output must survive a failed conversion byte for byte.
  const fs::path out = Write("kept.fr3", "previous document");
  const RunResult r = RunCli({"convert", report.string(), "-o", out.string()});
  EXPECT_EQ(r.status, kExitFailed);
  EXPECT_THAT(r.err, HasSubstr(report.string()));
  EXPECT_THAT(r.err, HasSubstr(input.why));
  EXPECT_EQ(Slurp(out), "previous document");
}

// The last argument names each instance after its input, so a failure reads as, for example,
// Inputs/ConvertFailure.ExitsOne…/empty.
INSTANTIATE_TEST_SUITE_P(
    Inputs, ConvertFailure,
    testing::Values(BadInput{"missing", "<missing>", "cannot open"}, BadInput{"empty", "", "empty"},
                    BadInput{"not_a_report", "not a stored report", "Error in reportfile"},
                    BadInput{"no_bands", std::string("\x06\x04\x00\x01\x00", 5), "no report"}),
    [](const auto& info) { return std::string(info.param.name); });

// With several reports, -o is a folder and each output takes its input's name with .fr3. A bad
// report in the middle does not stop the ones after it.
TEST_F(ConvertCommand, ManyReportsGoOnPastAFailureAndNameIt) {
  const fs::path a = GoodReport("a.qrs");
  const fs::path bad = Write("broken.qrs", "junk");
  const fs::path b = GoodReport("b.qrs");
  const fs::path out = dir_ / "out";
  const RunResult r = RunCli({"convert", a.string(), bad.string(), b.string(), "-o", out.string()});
  EXPECT_EQ(r.status, kExitFailed);
  EXPECT_TRUE(fs::exists(out / "a.fr3"));
  EXPECT_TRUE(fs::exists(out / "b.fr3"));
  EXPECT_FALSE(fs::exists(out / "broken.fr3"));
  EXPECT_THAT(r.err, HasSubstr("broken.qrs"));
  // The error output counts the failures against all the reports of the run.
  EXPECT_THAT(r.err, HasSubstr("1 of 3 reports failed"));
}

// Files are written while the next report converts; a write that fails still
// fails its own report, and only that one.
TEST_F(ConvertCommand, AnOutputThatCannotBeWrittenFailsItsReportOnly) {
  const fs::path a = GoodReport("a.qrs");
  const fs::path b = GoodReport("b.qrs");
  const fs::path c = GoodReport("c.qrs");
  const fs::path out = dir_ / "out";
  // A folder at the output path cannot be replaced by a file, so writing b fails.
  fs::create_directories(out / "b.fr3");  // a folder cannot be replaced by a file
  const fs::path summary = dir_ / "summary.json";
  const RunResult r = RunCli({"convert", a.string(), b.string(), c.string(), "-o", out.string(),
                              "--summary", summary.string()});
  EXPECT_EQ(r.status, kExitFailed);
  // The write failure is reported against b's input path.
  EXPECT_THAT(r.err, HasSubstr(b.string() + ": cannot open"));
  EXPECT_THAT(r.err, HasSubstr("1 of 3 reports failed"));
  EXPECT_THAT(Slurp(out / "a.fr3"), StartsWith("<?xml"));
  EXPECT_THAT(Slurp(out / "c.fr3"), StartsWith("<?xml"));
  // The folder in the way is left as it was.
  EXPECT_TRUE(fs::is_directory(out / "b.fr3"));
  const auto json = nlohmann::json::parse(Slurp(summary));
  // The summary keeps the order of the inputs given on the command line.
  EXPECT_EQ(json["reports"][0]["outcome"], "converted");
  EXPECT_EQ(json["reports"][1]["outcome"], "failed");
  EXPECT_EQ(json["reports"][2]["outcome"], "converted");
}

TEST_F(ConvertCommand, SummaryFileAccountsForEveryReportOfTheRun) {
  const fs::path a = GoodReport("a.qrs");
  const fs::path bad = Write("broken.qrs", "junk");
  const fs::path summary = dir_ / "summary.json";
  const RunResult r = RunCli({"convert", a.string(), bad.string(), "-o", (dir_ / "out").string(),
                              "--summary", summary.string()});
  EXPECT_EQ(r.status, kExitFailed);
  // An input that is not a report counts as not converted rather than failed, so the line ends
  // with no failed count.
  EXPECT_THAT(r.err, HasSubstr("1 converted, 0 already converted, 0 empty, 1 not converted; "
                               "no objects left out\n"));
  // No temporary file is left beside the summary.
  EXPECT_FALSE(fs::exists(dir_ / "summary.json.tmp"));
  const auto json = nlohmann::json::parse(Slurp(summary));
  EXPECT_EQ(json["version"], 1);
  EXPECT_EQ(json["command"], "convert");
  ASSERT_EQ(json["reports"].size(), 2u);
  EXPECT_EQ(json["reports"][0]["name"], a.string());
  EXPECT_EQ(json["reports"][0]["outcome"], "converted");
  EXPECT_EQ(json["reports"][0]["converted"].size(), 2u);  // the band and its label
  EXPECT_EQ(json["reports"][1]["outcome"], "not-converted");
  EXPECT_THAT(json["reports"][1]["messages"][0].get<std::string>(),
              HasSubstr("Error in reportfile"));

  // A summary that cannot be written fails the command and names the file.
  const RunResult unwritable = RunCli({"convert", a.string(), "-o", (dir_ / "a.fr3").string(),
                                       "--summary", (dir_ / "no" / "s.json").string()});
  EXPECT_EQ(unwritable.status, kExitFailed);
  EXPECT_THAT(unwritable.err, HasSubstr("s.json"));
}

TEST_F(ConvertCommand, ManyReportsNeedAnOutputFolder) {
  const fs::path a = GoodReport("a.qrs");
  // Two reports with no -o folder, no report at all, and a non-numeric --decrease-font are each
  // usage errors.
  EXPECT_EQ(RunCli({"convert", a.string(), a.string()}).status, kExitUsage);
  EXPECT_EQ(RunCli({"convert"}).status, kExitUsage);
  EXPECT_EQ(RunCli({"convert", a.string(), "--decrease-font", "x"}).status, kExitUsage);
}

TEST_F(ConvertCommand, FontOptionsReachEveryMemo) {
  const fs::path report = GoodReport("orders.qrs");
  const RunResult r =
      RunCli({"convert", report.string(), "--set-font", "Tahoma", "--decrease-font", "2"});
  ASSERT_EQ(r.status, kExitOk) << r.err;
  // The two options reach every memo's font: Tahoma as its name and the lowered height.
  EXPECT_THAT(r.out, HasSubstr("Font.Height=\"-11\" Font.Name=\"Tahoma\""));
}

// The samples, generated from their descriptions, convert with the sample
// table and read back through resave to the same bytes.
TEST_F(ConvertCommand, SamplesConvertAndResaveUnchanged) {
  // The tool is built from the repository and turns a sample's .dfm, plus an optional script, into
  // a stored report.
  const fs::path tool = fs::path(QR2FR_BINARY_DIR) / "tools" / "qr2fr-make-example";
  if (!fs::exists(tool)) GTEST_SKIP() << "the qr2fr-make-example tool is not built";
  const fs::path examples = fs::path(QR2FR_SOURCE_DIR) / "examples";
  // Each sample is paired with the form name given to --form.
  const std::vector<std::pair<std::string, std::string>> samples = {{"invoice", "INVOICE"},
                                                                    {"orders-landscape", "ORDERS"},
                                                                    {"shapes-richtext", "LETTERS"},
                                                                    {"labels-inches", "MAILING"}};
  for (const auto& [name, form] : samples) {
    SCOPED_TRACE(name);
    const fs::path stored = dir_ / (name + ".qrs");
    const fs::path script = examples / (name + ".script");
    // Each path is wrapped in single quotes so the shell takes it as one word.
    std::string command = "'" + tool.string() + "' '" + (examples / (name + ".dfm")).string() +
                          "' '" + stored.string() + "'";
    if (fs::exists(script)) command += " --script '" + script.string() + "'";
    // The tool must succeed before its stored report is converted.
    ASSERT_EQ(std::system(command.c_str()), 0);

    const fs::path converted = dir_ / (name + ".fr3");
    const fs::path summary = dir_ / (name + ".json");
    // The conversion uses the sample's form and the examples' conversion table, and writes a
    // summary to check.
    const RunResult c =
        RunCli({"convert", stored.string(), "-o", converted.string(), "--form", form, "--table",
                (examples / "conversion-table.txt").string(), "--summary", summary.string()});
    ASSERT_EQ(c.status, kExitOk) << c.err;
    // Nothing of a sample is left out.
    const auto account = nlohmann::json::parse(Slurp(summary))["reports"].at(0);
    EXPECT_EQ(account["outcome"], "converted");
    EXPECT_EQ(account["leftOut"].size(), 0u);
    // Every band and object read appears among the converted ones, so nothing was dropped without
    // being listed.
    EXPECT_EQ(account["converted"].size(),
              account["bands"]["read"].get<int>() + account["objects"]["read"].get<int>());
    EXPECT_GT(account["objects"]["read"].get<int>(), 0);
    // resave reads the document and writes it again; its output must equal the file's bytes.
    const RunResult r = RunCli({"resave", converted.string()});
    ASSERT_EQ(r.status, kExitOk) << r.err;
    EXPECT_EQ(r.out, Slurp(converted));
  }
}

}  // namespace
}  // namespace qr2fr::cli
