// The review page in a real browser: headless Chromium opens index.html of a
// run over the sample reports and must show every row and picture without an
// error (tests/review/browser_check.py drives it). The screenshot stays in
// the build folder to be looked at.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "base/messages.h"
#include "engine/discovery_stub.h"
#include "engine/report_conversion.h"
#include "render/gui_environment.h"
#include "review/review_writer.h"
#include "runtime/report_dataset_list.h"

namespace qr2fr::review {
namespace {

namespace fs = std::filesystem;

// The variable exists only so that the registration runs during static initialisation; gtest then
// sets the GUI environment up before the first test and tears it down after the last.
[[maybe_unused]] testing::Environment* const kGui =
    testing::AddGlobalTestEnvironment(new render::GuiEnvironment);  // gtest owns it

// The checking script is taken from the source tree given at build time, not from the build
// folder.
const fs::path kCheck = fs::path(QR2FR_SOURCE_DIR) / "tests" / "review" / "browser_check.py";

// Reads the file as raw bytes. A file that is missing or cannot be opened gives an empty string,
// not an error, so callers test for emptiness.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

TEST(ReviewInBrowser, ShowsEveryRowAndPictureWithoutError) {
  // The process id in the folder name keeps two runs of this test on one machine out of each
  // other's folder; remove_all clears whatever an earlier process with the same id left.
  const fs::path folder =
      fs::temp_directory_path() / ("qr2fr-review-browser-" + std::to_string(getpid()));
  fs::remove_all(folder);
  const fs::path screenshot = fs::path(QR2FR_BINARY_DIR) / "tests" / "review-in-browser.png";
  // Clearing the dataset list here and again after the run keeps this test's datasets apart from
  // other tests in the same process.
  ReportDatasetList().Clear();
  CapturedMessages messages;
  TComponent window;
  StubDiscovery placeholders(window);
  // The callback holds the stub by reference, so the stub must outlive every conversion made with
  // it.
  const TFormAndDataset discovery = [&](const std::string& form, const std::string& dataset) {
    placeholders.CreateFormAndDataset(form, dataset);
  };
  std::size_t rows = 0;
  {
    ReviewWriter writer(folder);
    for (const char* name : {"invoice", "labels-inches", "orders-landscape", "shapes-richtext"}) {
      const std::string stored =
          ReadAll(fs::path(QR2FR_BINARY_DIR) / "examples" / (std::string(name) + ".qrs"));
      // An empty read means the sample report was not built, and the test stops.
      ASSERT_FALSE(stored.empty()) << name << " is not built";
      ReportAccount account;
      account.report = name;
      const std::string xml = ConvertStoredReport(stored, {}, discovery, &account);
      writer.Add(account, stored, xml);
    }
    // A failed row whose name holds a quote, angle brackets and an ampersand checks that the
    // browser sees escaped text. The garbled row is stored bytes that are no report, so it has no
    // picture.
    ReportAccount failed;
    failed.report = "Invoice \"old\" <copy> & more";
    failed.outcome = ReportOutcome::Failed;
    failed.detail = "Error in reportfile";
    writer.Add(failed, "", "");
    ReportAccount garbled;
    garbled.report = "garbled";
    writer.Add(garbled, "not a stored report", "");
    // Counted before Finish and handed to the script as the number of rows it must find: four
    // samples, the failed row and the garbled row make 6.
    rows = writer.Rows().size();
    writer.Finish({"convert",
                   "4 converted, 0 already converted, 0 empty, 0 not converted",
                   "",
                   "",
                   "",
                   {{"--review", folder.string()}}});
  }
  const std::string command = "python3 '" + kCheck.string() + "' '" +
                              (folder / "index.html").string() + "' '" + screenshot.string() +
                              "' --rows " + std::to_string(rows);
  // std::system returns a wait status, which WIFEXITED and WEXITSTATUS decode. The folder is
  // removed before the assertions, so a failed check still leaves no folder behind; the screenshot
  // is kept.
  const int status = std::system(command.c_str());
  fs::remove_all(folder);
  ReportDatasetList().Clear();
  ASSERT_TRUE(WIFEXITED(status));
  // Exit status 77 from the script means no Chromium was found, and the test is skipped instead of
  // failed.
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "Chromium is not installed";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "see the lines of browser_check above";
  EXPECT_TRUE(fs::exists(screenshot));
}

}  // namespace
}  // namespace qr2fr::review
