// The report component's designer operations, without any window: a form
// that records what is done to it and a prompt that answers the save dialog.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/kv_report.h"
#include "runtime/report_designer.h"

namespace qr2fr {
namespace {

namespace fs = std::filesystem;

class RecordingForm final : public TfrxDesignerForm {
 public:
  void AppendReportMenuItem(const std::string& caption, std::function<void()> onClick) override {
    captions.push_back(caption);
    clicks.push_back(std::move(onClick));
  }
  void SetAboutVisible(bool visible) override { aboutVisible = visible; }
  void SetSaveAsClick(std::function<void()> onClick) override { saveAs = std::move(onClick); }

  std::vector<std::string> captions;
  std::vector<std::function<void()>> clicks;
  bool aboutVisible = true;
  std::function<void()> saveAs;
};

class ReportDesignerOperations : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("qr2fr-designer-" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    SetDesignerHost({});
    SetSaveDialogPrompt({});
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path dir_;
};

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

TEST_F(ReportDesignerOperations, DesignShowsTheReportAndArmsTheDesignerEvents) {
  TkvReport report;
  int shown = 0;
  RecordingForm form;
  SetDesignerHost([&](TfrxReport& shownReport, TfrxDesigner& designer) {
    EXPECT_EQ(&shownReport, &report.Report());
    ++shown;
    designer.OnShow(form);
    EXPECT_TRUE(designer.OnSaveReport(shownReport, false));
  });
  report.Design();
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(form.captions, (std::vector<std::string>{"-", "Shrani v datoteko..."}));
  EXPECT_FALSE(form.aboutVisible);
  ASSERT_TRUE(form.saveAs);
  form.saveAs();  // does nothing
}

TEST_F(ReportDesignerOperations, DesignWithoutAHostIsAnError) {
  TkvReport report;
  EXPECT_THROW(report.Design(), std::runtime_error);
}

TEST_F(ReportDesignerOperations, SaveToFileWritesExactlyTheChosenNameAsSaveToStreamDoes) {
  TkvReport report;
  const fs::path target = dir_ / "report";  // no extension is added
  std::ofstream(target) << "an older file";
  std::string filter;
  bool overwritePrompt = true;
  SetSaveDialogPrompt([&](const TSaveDialog& dialog) -> std::optional<std::string> {
    filter = dialog.Filter;
    overwritePrompt = dialog.OverwritePrompt;
    EXPECT_TRUE(dialog.DefaultExt.empty());
    EXPECT_TRUE(dialog.InitialDir.empty());
    return target.string();
  });
  report.SaveToFileClick();
  EXPECT_EQ(filter, "Report (*.fr4)|*.FR4");
  EXPECT_FALSE(overwritePrompt);
  EXPECT_EQ(Slurp(target), report.SaveToStream());
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(ReportDesignerOperations, CancelledOrFailedSavesLeaveFilesAlone) {
  TkvReport report;
  SetSaveDialogPrompt([](const TSaveDialog&) { return std::optional<std::string>(); });
  EXPECT_NO_THROW(report.SaveToFileClick());
  const fs::path missingFolder = dir_ / "no-such-folder" / "r.fr4";
  SetSaveDialogPrompt([&](const TSaveDialog&) { return std::optional(missingFolder.string()); });
  try {
    report.SaveToFileClick();
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(missingFolder.string()), std::string::npos);
  }
  EXPECT_FALSE(fs::exists(missingFolder));
}

}  // namespace
}  // namespace qr2fr
