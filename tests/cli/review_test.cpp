// --review of convert and batch: the page and its pictures, the difference
// in the account, and the page in a real browser (headless Chromium, driven
// by tests/support/browser_check.py; the screenshot stays in the build
// folder to be looked at). render --compare says the difference too.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "cli/cli_runner.h"
#include "support/clean_state.h"
#include "support/report_tables.h"
#include "support/temp_folder.h"

namespace qr2fr::cli {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;
using testing_support::ReadBytes;

// The samples come from the build folder; SetUp stops each test when they are not built.
const fs::path kExamples = fs::path(QR2FR_BINARY_DIR) / "examples";
const std::vector<std::string> kSamples = {"invoice", "labels-inches", "orders-landscape",
                                           "shapes-richtext"};

// What the page shows of each row, in order: name and outcome.
std::vector<std::pair<std::string, std::string>> PageRows(const std::string& html) {
  std::vector<std::pair<std::string, std::string>> rows;
  // Captures the name and the outcome of one table row, with the form div optional, e.g. <div
  // class="name">invoice</div></td><td><div class="outcome">converted</div> gives (invoice,
  // converted).
  const std::regex row(
      "<div class=\"name\">([^<]*)</div>(?:<div class=\"form\">[^<]*</div>)?</td>\\s*"
      "<td><div class=\"outcome\">([^<]*)</div>");
  for (auto it = std::sregex_iterator(html.begin(), html.end(), row); it != std::sregex_iterator();
       ++it)
    rows.emplace_back((*it)[1], (*it)[2]);
  return rows;
}

// Every picture the page names, and that each is a PNG of the folder.
std::vector<std::string> Pictures(const std::string& html, const fs::path& folder) {
  std::vector<std::string> files;
  // Every src or href value is taken as a file in folder, so a link to anything but a PNG there
  // fails the test.
  const std::regex reference("(?:src|href)=\"([^\"]*)\"");
  for (auto it = std::sregex_iterator(html.begin(), html.end(), reference);
       it != std::sregex_iterator(); ++it) {
    files.push_back((*it)[1]);
    // Bytes 1 to 3 of a PNG file spell PNG after its first, non-ASCII byte.
    EXPECT_EQ(ReadBytes(folder / files.back()).substr(1, 3), "PNG") << files.back();
  }
  return files;
}

class ReviewCommands : public testing_support::CleanStateTest {
 protected:
  void SetUp() override {
    for (const std::string& name : kSamples)
      ASSERT_TRUE(fs::exists(kExamples / (name + ".qrs"))) << "build the examples target first";
  }
  // A copy of the sample database, and the batch's login to it.
  std::vector<std::string> SampleDatabase() {
    // The batch works on a copy, so the built sample database stays as it was whatever the run
    // does.
    const fs::path database = dir_ / "reports.sqlite";
    fs::copy_file(kExamples / "reports.sqlite", database);
    return {"--server", "sqlite:" + database.string()};
  }

  testing_support::TempFolder dir_{"qr2fr-review-cli"};
};

TEST_F(ReviewCommands, ConvertWritesThePageAndTheDifferenceInTheAccount) {
  std::vector<std::string> args{"convert"};
  for (const std::string& name : kSamples) args.push_back((kExamples / (name + ".qrs")).string());
  // A folder name with a space checks that the path is handled and shown on the page exactly as
  // given.
  const fs::path review = dir_ / "review with space";
  for (const std::string& more :
       std::vector<std::string>{"-o", (dir_ / "out").string(), "--review", review.string(),
                                "--summary", (dir_ / "account.json").string()})
    args.push_back(more);
  const RunResult r = RunCli(args);
  ASSERT_EQ(r.status, kExitOk) << r.err;
  EXPECT_THAT(r.err, HasSubstr("review written to " + (review / "index.html").string()));

  const std::string html = ReadBytes(review / "index.html");
  const auto rows = PageRows(html);
  ASSERT_EQ(rows.size(), kSamples.size());
  for (const auto& [name, outcome] : rows) EXPECT_EQ(outcome, "converted") << name;
  EXPECT_EQ(Pictures(html, review).size(), 2 * kSamples.size());  // a thumbnail and its page
  EXPECT_THAT(html, HasSubstr("<code>--review " + review.string() + "</code>"));

  const auto account = nlohmann::json::parse(ReadBytes(dir_ / "account.json"));
  // With --review, every report in the account carries a difference between 0 and 1.
  for (const auto& report : account["reports"]) {
    ASSERT_TRUE(report.contains("difference")) << report["name"];
    EXPECT_GE(report["difference"].get<double>(), 0.0);
    EXPECT_LE(report["difference"].get<double>(), 1.0);
  }
}

TEST_F(ReviewCommands, WithoutReviewTheAccountHasNoDifference) {
  const RunResult r =
      RunCli({"convert", (kExamples / "invoice.qrs").string(), "-o",
              (dir_ / "invoice.fr3").string(), "--summary", (dir_ / "account.json").string()});
  ASSERT_EQ(r.status, kExitOk) << r.err;
  // Without --review the key is not written at all.
  EXPECT_THAT(ReadBytes(dir_ / "account.json"), Not(HasSubstr("difference")));
}

TEST_F(ReviewCommands, AReviewFolderThatCannotBeMadeIsNamedAndNothingIsConverted) {
  // A plain file stands where the review folder's parent should be, so the folder cannot be
  // created.
  testing_support::WriteBytes(dir_ / "file", "x");
  const fs::path review = dir_ / "file" / "review";
  const RunResult r = RunCli({"convert", (kExamples / "invoice.qrs").string(), "-o",
                              (dir_ / "invoice.fr3").string(), "--review", review.string()});
  EXPECT_EQ(r.status, kExitFailed);
  EXPECT_THAT(r.err, HasSubstr(review.string()));
  // The failure comes before any conversion, so the output must not exist.
  EXPECT_FALSE(fs::exists(dir_ / "invoice.fr3"));
}

// A dry run over the sample database: every row of the table on the page,
// worst first, the already converted one last; the header names the server
// and database, never the password.
TEST_F(ReviewCommands, BatchDryRunWritesThePageForEveryRow) {
  // The password reaches the batch through the environment, and the page must not show it.
  setenv("QR2FR_PASSWORD", "s3cret-pass", 1);
  std::vector<std::string> args{"batch"};
  for (const std::string& login : SampleDatabase()) args.push_back(login);
  const fs::path review = dir_ / "review";
  args.insert(args.end(),
              {"--database", "qv", "--user", "operator", "--dry-run", "--review", review.string()});
  const RunResult r = RunCli(args);
  // Unset before the assertions, because a failed ASSERT returns at once and would leave it set
  // for later tests.
  unsetenv("QR2FR_PASSWORD");
  ASSERT_EQ(r.status, kExitOk) << r.err;

  const std::string html = ReadBytes(review / "index.html");
  const auto rows = PageRows(html);
  // The sample database holds one row more than the samples, invoice-converted, and it is listed
  // last.
  ASSERT_EQ(rows.size(), kSamples.size() + 1);
  for (std::size_t i = 0; i + 1 < rows.size(); ++i) EXPECT_EQ(rows[i].second, "converted");
  EXPECT_EQ(rows.back(),
            (std::pair<std::string, std::string>{"invoice-converted", "already converted"}));
  // Only converted rows get a thumbnail and a page picture, so the already converted row adds
  // none.
  EXPECT_EQ(Pictures(html, review).size(), 2 * kSamples.size());
  EXPECT_THAT(html, HasSubstr("<dd>SQLite database " + (dir_ / "reports.sqlite").string()));
  EXPECT_THAT(html, HasSubstr("<dd>qv</dd>"));
  EXPECT_THAT(html, HasSubstr("<code>--dry-run</code>"));
  EXPECT_THAT(html, HasSubstr("<dd>qr2fr batch</dd>"));
  EXPECT_THAT(html, Not(HasSubstr("s3cret-pass")));
  // The server is shown described, as SQLite database and its path, rather than as the option that
  // was given.
  EXPECT_THAT(html, Not(HasSubstr("--server")));
}

TEST_F(ReviewCommands, RenderCompareSaysTheDifference) {
  const RunResult r = RunCli({"render", "--compare", (kExamples / "invoice.qrs").string(), "-o",
                              (dir_ / "compare.png").string()});
  ASSERT_EQ(r.status, kExitOk) << r.err;
  // The difference has three decimals, e.g. 0.042, followed by the percentages missing from the
  // stored report's drawing and added in the converted one.
  EXPECT_THAT(r.err, testing::ContainsRegex(
                         "invoice.qrs: difference [01]\\.[0-9]{3} \\([0-9]+% of the stored "
                         "report's drawing missing, [0-9]+% of the converted one's added\\)"));
}

// A run that ends on a failing report still writes its page: the rows it
// visited, the failure first with its message.
TEST_F(ReviewCommands, ARunEndedByAFailureStillWritesThePage) {
  {
    // The table lives in its own block so it is destroyed before the batch opens the file.
    testing_support::SqliteReportTable table(dir_ / "failing.sqlite");
    table.Insert({"A", "F", testing_support::SampleReport("a")});
    // Row B is the one the run fails on; C is never reached, so the page lists two rows.
    table.Insert({"B", "F", testing_support::SampleReport("b", "db.qData")});
    table.Insert({"C", "F", testing_support::SampleReport("c")});
  }
  const fs::path review = dir_ / "review";
  const RunResult r = RunCli({"batch", "--server", "sqlite:" + (dir_ / "failing.sqlite").string(),
                              "--dry-run", "--review", review.string()});
  EXPECT_EQ(r.status, kExitFailed);
  const auto rows = PageRows(ReadBytes(review / "index.html"));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], (std::pair<std::string, std::string>{"B", "failed"}));
  EXPECT_EQ(rows[1], (std::pair<std::string, std::string>{"A", "converted"}));
}

// The page of a batch run over the sample database, opened in Chromium.
TEST_F(ReviewCommands, ThePageShowsEveryRowAndPictureInABrowser) {
  std::vector<std::string> args{"batch"};
  for (const std::string& login : SampleDatabase()) args.push_back(login);
  const fs::path review = dir_ / "review";
  for (const std::string& more : std::vector<std::string>{"--dry-run", "--review", review.string()})
    args.push_back(more);
  const RunResult r = RunCli(args);
  ASSERT_EQ(r.status, kExitOk) << r.err;

  const fs::path check = fs::path(QR2FR_SOURCE_DIR) / "tests" / "support" / "browser_check.py";
  const fs::path screenshot = fs::path(QR2FR_BINARY_DIR) / "tests" / "review-in-browser.png";
  // The old screenshot is removed, so the existence check at the end proves that this run made
  // one.
  fs::remove(screenshot);
  // --rows gives the number of rows the page must show: the samples plus the already converted
  // one.
  const std::string command = "python3 '" + check.string() + "' '" +
                              (review / "index.html").string() + "' '" + screenshot.string() +
                              "' --rows " + std::to_string(kSamples.size() + 1);
  const int status = std::system(command.c_str());
  // A script killed by a signal has no exit status and fails here.
  ASSERT_TRUE(WIFEXITED(status));
  // Exit status 77 is the script's way of saying the browser is missing, which skips instead of
  // failing.
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "Chromium is not installed";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "see browser_check's lines above";
  EXPECT_TRUE(fs::exists(screenshot));
}

}  // namespace
}  // namespace qr2fr::cli
