// The review folder of a run over the sample reports: pictures as PNG files
// beside index.html, a score per converted report, a reason for the rest.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "base/messages.h"
#include "engine/discovery_stub.h"
#include "engine/report_conversion.h"
#include "render/gui_environment.h"
#include "review/review_writer.h"
#include "review/run_review.h"
#include "support/clean_state.h"
#include "support/temp_folder.h"

namespace qr2fr::review {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadBytes;

// Registered during static initialisation, so gtest sets it up before any test draws a report.
[[maybe_unused]] testing::Environment* const kGui =
    testing::AddGlobalTestEnvironment(new render::GuiEnvironment);  // gtest owns it

// The sample reports are read from the build folder, where they are built.
const fs::path kExamples = fs::path(QR2FR_BINARY_DIR) / "examples";

// placeholders_ is built from window_, so window_ must stay declared before it. temp_ gives each
// test its own folder.
class ReviewFolder : public testing_support::CleanStateTest {
 protected:
  // Converts a sample report as a run would: its account and document.
  std::pair<ReportAccount, std::string> Convert(const std::string& name,
                                                const std::string& stored) {
    ReportAccount account;
    account.report = name;
    std::string xml;
    try {
      xml = ConvertStoredReport(stored, {}, Discovery(), &account);
    } catch (const std::exception&) {
    }
    return {std::move(account), std::move(xml)};
  }

  // The callback captures this, so it may only be used while the fixture lives.
  TFormAndDataset Discovery() {
    return [this](const std::string& form, const std::string& dataset) {
      placeholders_.CreateFormAndDataset(form, dataset);
    };
  }

  // A missing sample fails the test but is still read, which gives empty bytes instead of a throw.
  static std::string Sample(const std::string& name) {
    const fs::path path = kExamples / (name + ".qrs");
    if (!fs::exists(path)) ADD_FAILURE() << path << " is not built";
    return ReadBytes(path);
  }

  // Only the path; the folder itself is made by ReviewWriter.
  fs::path Review() const { return temp_ / "review"; }

  CapturedMessages messages_;
  TComponent window_;
  StubDiscovery placeholders_{window_};
  testing_support::TempFolder temp_{"qr2fr-review"};
};

TEST_F(ReviewFolder, EveryConvertedReportGetsItsPicturesAndScore) {
  ReviewWriter writer(Review());
  std::vector<ReportAccount> accounts;
  for (const char* name : {"invoice", "labels-inches", "orders-landscape", "shapes-richtext"}) {
    SCOPED_TRACE(name);
    const std::string stored = Sample(name);
    auto [account, xml] = Convert(name, stored);
    ASSERT_EQ(account.outcome, ReportOutcome::Converted) << account.detail;
    // The first argument is the report's order in the run, here the index its account will have in
    // accounts; the score must lie in [0, 1].
    const std::optional<double> score = writer.Draw(accounts.size(), name, stored, xml);
    ASSERT_TRUE(score.has_value());
    EXPECT_GE(*score, 0.0);
    EXPECT_LE(*score, 1.0);
    accounts.push_back(account);
  }
  writer.Finish({}, accounts);
  const std::string html = ReadBytes(writer.IndexFile());
  // Rows pairs each account with what Draw recorded for the same order.
  const std::vector<ReviewRow> rows = writer.Rows(accounts);
  ASSERT_EQ(rows.size(), 4u);
  for (const ReviewRow& row : rows) {
    SCOPED_TRACE(row.name);
    const Drawing& d = row.drawing;
    ASSERT_FALSE(d.pages.empty());
    ASSERT_FALSE(d.thumbnail.name.empty());
    // The missing and extra shares are each part of the difference, so neither may exceed it.
    EXPECT_LE(d.missing, *d.difference);
    EXPECT_LE(d.extra, *d.difference);
    for (const PictureFile& page : d.pages) {
      const QImage image(QString::fromStdString((Review() / page.name).string()), "PNG");
      ASSERT_FALSE(image.isNull()) << page.name;
      EXPECT_EQ(image.width(), page.width);
      EXPECT_EQ(image.height(), page.height);
      EXPECT_NE(html.find("href=\"" + page.name + "\""), std::string::npos);
    }
    const QImage thumbnail(QString::fromStdString((Review() / d.thumbnail.name).string()), "PNG");
    ASSERT_FALSE(thumbnail.isNull());
    // The thumbnail's longer side is scaled to kThumbnailSide.
    EXPECT_EQ(std::max(thumbnail.width(), thumbnail.height()), kThumbnailSide);
    EXPECT_NE(html.find("src=\"" + d.thumbnail.name + "\""), std::string::npos);
  }
  // Nothing but the page and its pictures, and no half-written file.
  for (const auto& entry : fs::directory_iterator(Review())) {
    const std::string file = entry.path().filename().string();
    EXPECT_TRUE(file == "index.html" || entry.path().extension() == ".png") << file;
  }
}

TEST_F(ReviewFolder, AReportThatCannotBeDrawnGetsItsRowWithTheReason) {
  ReviewWriter writer(Review());
  ReportAccount account;
  account.report = "garbled";
  // Bytes that are no stored report give no score, and the row's reason starts with "cannot be
  // drawn: ".
  EXPECT_FALSE(writer.Draw(0, "garbled", "not a stored report", "<?xml version=\"1.0\"?>"));
  writer.Finish({}, {account});
  const std::vector<ReviewRow> rows = writer.Rows({account});
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_TRUE(rows[0].drawing.pages.empty());
  EXPECT_EQ(rows[0].drawing.noPicture.rfind("cannot be drawn: ", 0), 0u)
      << rows[0].drawing.noPicture;
  const std::string html = ReadBytes(writer.IndexFile());
  EXPECT_EQ(html.find("<img"), std::string::npos);
  EXPECT_NE(html.find("cannot be drawn: "), std::string::npos);
}

// Every report of the run has its row, drawn or not, with the outcome its
// account has when the run ends.
TEST_F(ReviewFolder, ReportsWithoutDrawingGetTheirOutcomeAndReason) {
  ReviewWriter writer(Review());
  // Each outcome without a drawing has its own reason; a converted report that was never drawn
  // reads "not drawn", and failed and not-converted reports share a reason.
  const std::pair<ReportOutcome, std::string> cases[] = {
      {ReportOutcome::AlreadyConverted, "already converted"},
      {ReportOutcome::Empty, "no stored report"},
      {ReportOutcome::NotConverted, "not converted"},
      {ReportOutcome::Failed, "not converted"},
      {ReportOutcome::Converted, "not drawn"},
  };
  std::vector<ReportAccount> accounts;
  for (const auto& [outcome, reason] : cases) {
    ReportAccount& account = accounts.emplace_back();
    account.report = "r";
    account.outcome = outcome;
  }
  writer.Finish({}, accounts);
  const std::vector<ReviewRow> rows = writer.Rows(accounts);
  ASSERT_EQ(rows.size(), std::size(cases));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // A row's order is its account's index.
    EXPECT_EQ(rows[i].order, i);
    EXPECT_EQ(rows[i].drawing.noPicture.rfind(cases[i].second, 0), 0u) << rows[i].drawing.noPicture;
    EXPECT_TRUE(rows[i].drawing.thumbnail.name.empty());
  }
  // With nothing drawn, the folder holds index.html alone.
  EXPECT_EQ(std::distance(fs::directory_iterator(Review()), fs::directory_iterator()), 1);
}

// A report drawn and then failed (its document could not be written) keeps
// its pictures; the row says what the run says.
TEST_F(ReviewFolder, TheRowTellsTheOutcomeAtTheEndOfTheRun) {
  ReviewWriter writer(Review());
  const std::string stored = Sample("invoice");
  auto [account, xml] = Convert("invoice", stored);
  ASSERT_TRUE(writer.Draw(0, "invoice", stored, xml));
  // The outcome changes after Draw; Rows takes outcome and detail from the accounts passed to it
  // and keeps the pictures Draw made.
  account.outcome = ReportOutcome::Failed;
  account.detail = "cannot write out/invoice.fr3: No space left on device";
  const std::vector<ReviewRow> rows = writer.Rows({account});
  EXPECT_EQ(rows[0].outcome, ReportOutcome::Failed);
  EXPECT_EQ(rows[0].detail, account.detail);
  EXPECT_FALSE(rows[0].drawing.pages.empty());
}

// A picture that cannot be written (here a folder holds its name) leaves
// the row with the reason instead of a picture, and the score.
TEST_F(ReviewFolder, APictureThatCannotBeWrittenIsTheRowsReason) {
  ReviewWriter writer(Review());
  // A folder at the first page's name (order 0 becomes prefix 0001) makes that picture unwritable.
  fs::create_directories(Review() / "0001-invoice-p1.png" / "in-the-way");
  const std::string stored = Sample("invoice");
  auto [account, xml] = Convert("invoice", stored);
  ASSERT_TRUE(writer.Draw(0, "invoice", stored, xml));
  writer.Finish({}, {account});
  const std::vector<ReviewRow> rows = writer.Rows({account});
  EXPECT_THAT(rows[0].drawing.noPicture, testing::HasSubstr("0001-invoice-p1.png"));
  EXPECT_TRUE(rows[0].drawing.pages.empty());
  EXPECT_TRUE(rows[0].drawing.difference.has_value());
  EXPECT_EQ(ReadBytes(writer.IndexFile()).find("<img"), std::string::npos);
}

// Names with spaces, quotes, slashes and markup give plain file names, one
// per report even when two reports share a name.
TEST_F(ReviewFolder, FileNamesAreSafeAndUnique) {
  ReviewWriter writer(Review());
  const std::string stored = Sample("invoice");
  auto [account, xml] = Convert("x", stored);
  ASSERT_EQ(account.outcome, ReportOutcome::Converted);
  // The name is changed after converting as "x", so the file names come from the name given to
  // Draw. Drawing it at orders 0 and 1 must give two sets of files.
  account.report = "Invoice \"final\" <b>&/..";
  for (std::size_t i = 0; i < 2; ++i) writer.Draw(i, account.report, stored, xml);
  writer.Finish({}, {account, account});
  std::set<std::string> files;
  const std::regex plain("[A-Za-z0-9_-]+\\.png");
  for (const ReviewRow& row : writer.Rows({account, account}))
    for (const PictureFile& file : {row.drawing.pages.at(0), row.drawing.thumbnail}) {
      EXPECT_TRUE(std::regex_match(file.name, plain)) << file.name;
      EXPECT_TRUE(files.insert(file.name).second) << file.name;
      EXPECT_TRUE(fs::exists(Review() / file.name));
    }
  const std::string html = ReadBytes(writer.IndexFile());
  // The page shows the name only in escaped form.
  EXPECT_NE(html.find("Invoice &quot;final&quot; &lt;b&gt;&amp;/.."), std::string::npos);
}

TEST_F(ReviewFolder, AFolderThatCannotBeMadeIsNamed) {
  // A plain file where the folder's parent should be makes creating the folder fail.
  testing_support::WriteBytes(temp_ / "file", "x");
  const fs::path below = temp_ / "file" / "review";
  try {
    ReviewWriter writer(below);
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(below.string()), std::string::npos) << e.what();
  }
}

TEST_F(ReviewFolder, ARunsReviewDrawsItsReportsAndNamesItsPage) {
  // An empty path gives an inactive review: Finish returns an empty path and creates nothing.
  RunReview none({});
  EXPECT_FALSE(none.Active());
  EXPECT_EQ(none.Finish({}, {}), fs::path());
  EXPECT_FALSE(fs::exists(Review()));

  RunReview review(Review());
  ASSERT_TRUE(review.Active());
  auto [account, xml] = Convert("invoice", Sample("invoice"));
  // Drawing through RunReview puts the score into the account itself.
  review.Draw(0, account, Sample("invoice"), xml);
  EXPECT_TRUE(account.difference.has_value());
  RunDescription run;
  run.program = "qr2frconverter";
  const fs::path page = review.Finish(run, {account});
  EXPECT_EQ(page, Review() / "index.html");
  const std::string html = ReadBytes(page);
  EXPECT_THAT(html, testing::HasSubstr("<dd>qr2frconverter</dd>"));
  EXPECT_THAT(html, testing::HasSubstr("0001-invoice-thumb.png"));

  // A page that cannot be written is an error naming it.
  fs::remove(page);
  // A folder at the page's path makes writing index.html fail; Finish must throw an error naming
  // that path.
  fs::create_directory(page);
  try {
    review.Finish(run, {account});
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_THAT(e.what(), testing::HasSubstr(page.string()));
  }
}

}  // namespace
}  // namespace qr2fr::review
