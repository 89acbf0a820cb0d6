// The report component's designer operations, without any window: a form
// that records what is done to it and a prompt that answers the save dialog.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/atomic_file.h"
#include "runtime/kv_report.h"
#include "runtime/report_designer.h"

namespace qr2fr {
namespace {

namespace fs = std::filesystem;

// Stands in for the designer window. Each AppendReportMenuItem call is kept as a caption and its
// click handler at the same index. aboutVisible starts true, so a test can see the designer hide
// the About item.
class RecordingForm final : public TfrxDesignerForm {
 public:
  void AppendReportMenuItem(const std::string& caption, std::function<void()> onClick) override {
    captions.push_back(caption);
    clicks.push_back(std::move(onClick));
  }
  void SetAboutVisible(bool visible) override { aboutVisible = visible; }

  std::vector<std::string> captions;
  std::vector<std::function<void()>> clicks;
  bool aboutVisible = true;
};

class ReportDesignerOperations : public testing::Test {
 protected:
  void SetUp() override {
    // The folder is named after the process id, so test processes running at once get separate
    // folders. create_directories also accepts a folder left by an earlier run.
    dir_ = fs::temp_directory_path() / ("qr2fr-designer-" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // Clears the process-wide designer host and save prompt with empty functions, so the next test
    // starts with neither. The test that expects Design to fail without a host relies on this.
    SetDesignerHost({});
    SetSaveDialogPrompt({});
    // The error_code overload of remove_all reports failure instead of throwing, so a leftover
    // file cannot fail teardown.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path dir_;
};

// Reads the whole file in binary mode, so its bytes can be compared exactly with SaveToStream's
// output.
std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Design calls the host once, passing the report's own TfrxReport and a designer. Calling OnShow
// stands for the window opening, and OnSaveReport with saveAs false asks the prompt, which answers
// target.
TEST_F(ReportDesignerOperations, DesignShowsTheReportAndArmsTheDesignerEvents) {
  TkvReport report;
  int shown = 0;
  RecordingForm form;
  const fs::path target = dir_ / "saved.fr3";
  SetSaveDialogPrompt([&](const TSaveDialog&) { return std::optional(target.string()); });
  SetDesignerHost([&](TfrxReport& shownReport, TfrxDesigner& designer) {
    EXPECT_EQ(&shownReport, &report.Report());
    ++shown;
    designer.OnShow(form);
    EXPECT_TRUE(designer.OnSaveReport(shownReport, false));
  });
  report.Design();
  EXPECT_EQ(shown, 1);
  // OnShow appends a separator and then the save-to-file item, and hides About; the stored click
  // handlers are not invoked here.
  EXPECT_EQ(form.captions, (std::vector<std::string>{"-", "Shrani v datoteko..."}));
  EXPECT_FALSE(form.aboutVisible);
  EXPECT_EQ(Slurp(target), report.SaveToStream());
}

// The designer's own saves: what the save dialog was asked, and what it answers.
class DesignerSaves : public ReportDesignerOperations {
 protected:
  void SetUp() override {
    ReportDesignerOperations::SetUp();
    // Every dialog is recorded in asked. Answers are handed out from the front, and once they run
    // out each further dialog counts as cancelled.
    SetSaveDialogPrompt([this](const TSaveDialog& dialog) -> std::optional<std::string> {
      asked.push_back(dialog);
      if (answers.empty()) return std::nullopt;
      std::optional<std::string> answer = answers.front();
      answers.erase(answers.begin());
      return answer;
    });
  }
  // Saves as the designer does while open on report.
  bool Save(TkvReport& report, bool saveAs) {
    return report.DesignerSaveReport(report.Report(), saveAs);
  }

  std::vector<TSaveDialog> asked;
  std::vector<std::optional<std::string>> answers;  // nullopt: cancelled
};

TEST_F(DesignerSaves, TheFirstSaveAsksForAnFr3FileAndLaterOnesGoThere) {
  TkvReport report;
  // The dialog's DefaultExt fr3 is added to this name, so the file written is invoice.fr3 and no
  // file named invoice appears.
  answers = {(dir_ / "invoice").string()};  // typed without an extension
  ASSERT_TRUE(Save(report, false));
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].Filter, "FastReport report (*.fr3)|*.fr3");
  EXPECT_EQ(asked[0].DefaultExt, "fr3");
  EXPECT_TRUE(asked[0].OverwritePrompt);
  const fs::path written = dir_ / "invoice.fr3";
  EXPECT_EQ(report.DesignerFile(), written);
  EXPECT_EQ(Slurp(written), report.SaveToStream());
  EXPECT_FALSE(fs::exists(dir_ / "invoice"));

  // Changing the report makes the second save's content differ. The comparison below then shows
  // the file at the remembered DesignerFile was rewritten without asking again.
  report.Report().ReportOptions.Name = "changed";
  ASSERT_TRUE(Save(report, false));
  EXPECT_EQ(asked.size(), 1u) << "asked once";
  EXPECT_EQ(Slurp(written), report.SaveToStream());
}

TEST_F(DesignerSaves, SaveAsAsksAnewStartingFromTheCurrentName) {
  TkvReport report;
  answers = {(dir_ / "a.fr3").string(), (dir_ / "b.xml").string()};
  ASSERT_TRUE(Save(report, false));
  ASSERT_TRUE(Save(report, true));
  ASSERT_EQ(asked.size(), 2u);
  // Save As opens with the current DesignerFile as its FileName.
  EXPECT_EQ(asked[1].FileName, (dir_ / "a.fr3").string());
  EXPECT_TRUE(fs::exists(dir_ / "b.xml")) << "a name with its own extension is kept";
  ASSERT_TRUE(Save(report, false));
  EXPECT_EQ(asked.size(), 2u);
  EXPECT_EQ(report.DesignerFile(), dir_ / "b.xml");
}

TEST_F(DesignerSaves, ACancelledDialogIsNoSave) {
  TkvReport report;
  answers = {std::nullopt};
  EXPECT_FALSE(Save(report, false));
  // answers is empty by now, so this dialog is cancelled too. Neither call sets DesignerFile or
  // creates a file.
  EXPECT_FALSE(Save(report, true));
  EXPECT_EQ(asked.size(), 2u);
  EXPECT_TRUE(report.DesignerFile().empty());
  EXPECT_EQ(fs::directory_iterator(dir_), fs::directory_iterator());
}

TEST_F(DesignerSaves, AFileThatCannotBeWrittenIsAnErrorNamingItAndIsAskedForAgain) {
  TkvReport report;
  const fs::path missing = dir_ / "no-such-folder" / "r.fr3";
  answers = {missing.string(), (dir_ / "r.fr3").string()};
  try {
    // The first answer names a folder that does not exist, so writing fails with a FileWriteError
    // whose message names the path and whose Reason is not empty.
    Save(report, false);
    FAIL() << "no error";
  } catch (const FileWriteError& e) {
    EXPECT_NE(std::string(e.what()).find(missing.string()), std::string::npos) << e.what();
    EXPECT_FALSE(e.Reason().empty());
  }
  EXPECT_TRUE(report.DesignerFile().empty());
  // DesignerFile stayed empty after the failure, so this save asks again and takes the second
  // answer.
  EXPECT_TRUE(Save(report, false));
  EXPECT_EQ(asked.size(), 2u);
  EXPECT_TRUE(fs::exists(dir_ / "r.fr3"));
}

TEST_F(DesignerSaves, EveryDesignAsksAnew) {
  TkvReport report;
  SetDesignerHost([&](TfrxReport& shown, TfrxDesigner& designer) {
    EXPECT_TRUE(designer.OnSaveReport(shown, false));
    EXPECT_TRUE(designer.OnSaveReport(shown, false));
  });
  answers = {(dir_ / "first.fr3").string(), (dir_ / "second.fr3").string()};
  report.Design();
  report.Design();
  // Within one Design, the second save goes to the file the first save chose. The next Design
  // starts without a remembered file, so two Designs ask twice in all.
  EXPECT_EQ(asked.size(), 2u);
  EXPECT_TRUE(fs::exists(dir_ / "first.fr3"));
  EXPECT_TRUE(fs::exists(dir_ / "second.fr3"));
}

TEST_F(ReportDesignerOperations, DesignWithoutAHostIsAnError) {
  TkvReport report;
  // TearDown cleared the host and nothing sets one here, so Design throws.
  EXPECT_THROW(report.Design(), std::runtime_error);
}

TEST_F(ReportDesignerOperations, SaveToFileWritesExactlyTheChosenNameAsSaveToStreamDoes) {
  TkvReport report;
  const fs::path target = dir_ / "report";  // no extension is added
  std::ofstream(target) << "an older file";
  std::string filter;
  bool overwritePrompt = true;
  // SaveToFileClick uses its own dialog: an fr4 filter, no default extension, no initial folder
  // and no overwrite prompt.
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
  // The existing file is replaced with exactly SaveToStream's bytes, and the folder holds only
  // that one entry. So no extension was added and nothing else was left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(ReportDesignerOperations, CancelledOrFailedSavesLeaveFilesAlone) {
  TkvReport report;
  SetSaveDialogPrompt([](const TSaveDialog&) { return std::optional<std::string>(); });
  // A cancelled dialog returns without throwing.
  EXPECT_NO_THROW(report.SaveToFileClick());
  const fs::path missingFolder = dir_ / "no-such-folder" / "r.fr4";
  SetSaveDialogPrompt([&](const TSaveDialog&) { return std::optional(missingFolder.string()); });
  try {
    // A path inside a missing folder makes SaveToFileClick throw a runtime_error naming the path,
    // and no file is created.
    report.SaveToFileClick();
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(missingFolder.string()), std::string::npos);
  }
  EXPECT_FALSE(fs::exists(missingFolder));
}

}  // namespace
}  // namespace qr2fr
