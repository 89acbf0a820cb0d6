// The review folder of a run over the sample reports: pictures as PNG files
// beside index.html, a score per converted report, a reason for the rest.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "base/messages.h"
#include "engine/discovery_stub.h"
#include "engine/report_conversion.h"
#include "qrmodel/references.h"
#include "render/gui_environment.h"
#include "review/review_writer.h"
#include "runtime/report_dataset_list.h"

namespace qr2fr::review {
namespace {

namespace fs = std::filesystem;

[[maybe_unused]] testing::Environment* const kGui =
    testing::AddGlobalTestEnvironment(new render::GuiEnvironment);  // gtest owns it

const fs::path kExamples = fs::path(QR2FR_BINARY_DIR) / "examples";

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

class ReviewFolder : public testing::Test {
 protected:
  void SetUp() override {
    ReportDatasetList().Clear();
    folder_ =
        fs::temp_directory_path() / ("qr2fr-review-" + std::to_string(getpid()) + "-" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(folder_, ec);
    ReportDatasetList().Clear();
  }

  // Converts a sample report as a run would; the account and the document.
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

  TFormAndDataset Discovery() {
    return [this](const std::string& form, const std::string& dataset) {
      placeholders_.CreateFormAndDataset(form, dataset);
    };
  }

  std::string Sample(const std::string& name) {
    const fs::path path = kExamples / (name + ".qrs");
    if (!fs::exists(path)) ADD_FAILURE() << path << " is not built";
    return ReadAll(path);
  }

  CapturedMessages messages_;
  TComponent window_;
  StubDiscovery placeholders_{window_};
  fs::path folder_;
};

TEST_F(ReviewFolder, EveryConvertedReportGetsItsPicturesAndScore) {
  ReviewWriter writer(folder_);
  for (const char* name : {"invoice", "labels-inches", "orders-landscape", "shapes-richtext"}) {
    SCOPED_TRACE(name);
    const std::string stored = Sample(name);
    auto [account, xml] = Convert(name, stored);
    ASSERT_EQ(account.outcome, ReportOutcome::Converted) << account.detail;
    const std::optional<double> score = writer.Add(account, stored, xml);
    ASSERT_TRUE(score.has_value());
    EXPECT_GE(*score, 0.0);
    EXPECT_LE(*score, 1.0);
  }
  writer.Finish({});
  const std::string html = ReadAll(writer.IndexFile());
  ASSERT_EQ(writer.Rows().size(), 4u);
  for (const ReviewRow& row : writer.Rows()) {
    SCOPED_TRACE(row.name);
    ASSERT_FALSE(row.pages.empty());
    ASSERT_FALSE(row.thumbnail.name.empty());
    for (const PictureFile& page : row.pages) {
      const QImage image(QString::fromStdString((folder_ / page.name).string()), "PNG");
      ASSERT_FALSE(image.isNull()) << page.name;
      EXPECT_EQ(image.width(), page.width);
      EXPECT_EQ(image.height(), page.height);
      EXPECT_NE(html.find("href=\"" + page.name + "\""), std::string::npos);
    }
    const QImage thumbnail(QString::fromStdString((folder_ / row.thumbnail.name).string()), "PNG");
    ASSERT_FALSE(thumbnail.isNull());
    EXPECT_EQ(std::max(thumbnail.width(), thumbnail.height()), kThumbnailSide);
    EXPECT_NE(html.find("src=\"" + row.thumbnail.name + "\""), std::string::npos);
  }
  // Nothing but the page and its pictures, and no half-written file.
  for (const auto& entry : fs::directory_iterator(folder_)) {
    const std::string file = entry.path().filename().string();
    EXPECT_TRUE(file == "index.html" || entry.path().extension() == ".png") << file;
  }
}

TEST_F(ReviewFolder, AReportThatCannotBeDrawnGetsItsRowWithTheReason) {
  ReviewWriter writer(folder_);
  ReportAccount account;
  account.report = "garbled";
  EXPECT_FALSE(writer.Add(account, "not a stored report", "<?xml version=\"1.0\"?>"));
  writer.Finish({});
  ASSERT_EQ(writer.Rows().size(), 1u);
  EXPECT_TRUE(writer.Rows()[0].pages.empty());
  EXPECT_EQ(writer.Rows()[0].noPicture.rfind("cannot be drawn: ", 0), 0u)
      << writer.Rows()[0].noPicture;
  const std::string html = ReadAll(writer.IndexFile());
  EXPECT_EQ(html.find("<img"), std::string::npos);
  EXPECT_NE(html.find("cannot be drawn: "), std::string::npos);
}

TEST_F(ReviewFolder, ReportsWithoutConversionGetTheirOutcomeAndNoPicture) {
  ReviewWriter writer(folder_);
  const std::pair<ReportOutcome, std::string> cases[] = {
      {ReportOutcome::AlreadyConverted, "already converted"},
      {ReportOutcome::Empty, "no stored report"},
      {ReportOutcome::NotConverted, "not converted"},
      {ReportOutcome::Failed, "not converted"},
  };
  for (const auto& [outcome, reason] : cases) {
    ReportAccount account;
    account.report = "r";
    account.outcome = outcome;
    EXPECT_FALSE(writer.Add(account, "", ""));
    EXPECT_EQ(writer.Rows().back().noPicture.rfind(reason, 0), 0u)
        << writer.Rows().back().noPicture;
    EXPECT_TRUE(writer.Rows().back().thumbnail.name.empty());
  }
  writer.Finish({});
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);
}

// Names with spaces, quotes, slashes and markup give plain file names, one
// per report even when two reports share a name.
TEST_F(ReviewFolder, FileNamesAreSafeAndUnique) {
  ReviewWriter writer(folder_);
  const std::string stored = Sample("invoice");
  auto [account, xml] = Convert("x", stored);
  ASSERT_EQ(account.outcome, ReportOutcome::Converted);
  for (const char* name : {"Invoice \"final\" <b>&/..", "Invoice \"final\" <b>&/.."}) {
    account.report = name;
    writer.Add(account, stored, xml);
  }
  writer.Finish({});
  std::set<std::string> files;
  const std::regex plain("[A-Za-z0-9_-]+\\.png");
  for (const ReviewRow& row : writer.Rows())
    for (const PictureFile& file : {row.pages.at(0), row.thumbnail}) {
      EXPECT_TRUE(std::regex_match(file.name, plain)) << file.name;
      EXPECT_TRUE(files.insert(file.name).second) << file.name;
      EXPECT_TRUE(fs::exists(folder_ / file.name));
    }
  const std::string html = ReadAll(writer.IndexFile());
  EXPECT_NE(html.find("Invoice &quot;final&quot; &lt;b&gt;&amp;/.."), std::string::npos);
}

TEST_F(ReviewFolder, AFolderThatCannotBeMadeIsNamed) {
  fs::create_directories(folder_);
  std::ofstream(folder_ / "file") << "x";
  const fs::path below = folder_ / "file" / "review";
  try {
    ReviewWriter writer(below);
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(below.string()), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace qr2fr::review
