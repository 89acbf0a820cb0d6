// Every sample and corpus report draws: stored reports as loaded and as
// converted, report documents as read.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/messages.h"
#include "engine/discovery_stub.h"
#include "engine/report_conversion.h"
#include "frmodel/fr_report.h"
#include "frmodel/report_xml.h"
#include "qrmodel/references.h"
#include "qrmodel/report_holder.h"
#include "render/page_output.h"
#include "render/page_scene.h"
#include "runtime/report_dataset_list.h"
#include "support/clean_state.h"

namespace qr2fr::render {
namespace {

namespace fs = std::filesystem;

// Root under which both corpus folders and the dfm2qrstream tool are looked up; the path comes
// from the QR2FR_SHARED_DIR macro given to the compiler.
const fs::path kShared(QR2FR_SHARED_DIR);
const fs::path kDfmTool = kShared / "tools" / "dfm2qrstream";
// The sample generator sits in the build tree rather than the shared folder, so
// EverySampleDrawsBothWays skips itself when the file does not exist yet.
const fs::path kExampleTool = fs::path(QR2FR_BINARY_DIR) / "tools" / "qr2fr-make-example";
// Low resolution: the drawing is what is tested, not its sharpness.
constexpr double kDpi = 48;

std::string ReadAll(const fs::path& path) {
  // Binary mode keeps stored reports byte for byte; a file that cannot be opened yields an empty
  // string here rather than an exception.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Only entries directly in dir count, not subfolders, and the extension must match exactly, dot
// and case included; a missing folder gives an empty list, which the callers turn into a skip or a
// failed assertion.
std::vector<fs::path> Files(const fs::path& dir, const std::string& extension) {
  std::vector<fs::path> files;
  if (!fs::is_directory(dir)) return files;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().extension() == extension) files.push_back(entry.path());
  // Sorting makes the order of traces and of failures the same on every run, since
  // directory_iterator gives no order.
  std::sort(files.begin(), files.end());
  return files;
}

// Checks only that an image came out with some width; what is drawn on it is checked by the other
// render tests.
void ExpectDrawn(const PageScene& scene) {
  const QImage image = RenderPage(scene, kDpi);
  EXPECT_FALSE(image.isNull());
  EXPECT_GT(image.width(), 0);
}

class TempDir {
 public:
  // Each test process gets its own folder, named by its process id, so test programs running side
  // by side do not overwrite each other's stored reports.
  TempDir() : path_(fs::temp_directory_path() / ("qr2fr-render-" + std::to_string(getpid()))) {
    fs::create_directories(path_);
  }
  ~TempDir() {
    // The error_code overload keeps remove_all from throwing out of the destructor when the folder
    // is already gone or cannot be removed.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

// Draws the stored report as loaded and as converted.
void DrawBothWays(const std::string& stored, const TFormAndDataset& discovery) {
  {
    // The holder lives in its own block so the loaded report is gone before the conversion below
    // reads the same bytes again.
    qr::ReportHolder holder;
    // ASSERT inside this void helper returns from the helper only; the calling loop goes on with
    // the next file.
    ASSERT_TRUE(holder.Load(stored));
    ExpectDrawn(BuildScene(holder.QRReport()));
  }
  std::string xml;
  try {
    // Converted with empty options and the fixture's discovery callback, which creates
    // placeholders for every form and dataset the report names.
    xml = ConvertStoredReport(stored, {}, discovery);
  } catch (const ENoReport&) {
    return;  // inherited forms may hold no band of their own
  }
  TfrxReport report;
  LoadReportFromXml(report, xml);
  const std::vector<PageScene> scenes = BuildScenes(report);
  ASSERT_FALSE(scenes.empty());
  // Every page the converted report yields must draw, not only the first.
  for (const PageScene& scene : scenes) ExpectDrawn(scene);
}

class StoredReports : public testing_support::CleanStateTest {
 protected:
  // Reference recording is switched on before each test, so it is on while the stored reports are
  // loaded and converted.
  void SetUp() override { qr::RecordReferences() = true; }

  TFormAndDataset Discovery() {
    // The callback captures this, so it may only be used while the fixture lives; every test here
    // calls it within its own body.
    return [this](const std::string& form, const std::string& dataset) {
      placeholders_.CreateFormAndDataset(form, dataset);
    };
  }

  CapturedMessages messages_;
  TComponent window_;
  // Members are built in declaration order, so window_ exists before placeholders_ is handed a
  // reference to it.
  StubDiscovery placeholders_{window_};
  TempDir work_;
};

TEST_F(StoredReports, EverySampleDrawsBothWays) {
  if (!fs::exists(kExampleTool)) GTEST_SKIP() << "the sample generator is not built";
  const std::vector<fs::path> samples = Files(fs::path(QR2FR_SOURCE_DIR) / "examples", ".dfm");
  ASSERT_FALSE(samples.empty());
  for (const fs::path& dfm : samples) {
    SCOPED_TRACE(dfm.filename().string());
    const fs::path stored = work_.Path() / (dfm.stem().string() + ".qrs");
    fs::path script = dfm;
    script.replace_extension(".script");
    // Paths are wrapped in single quotes for the shell, so spaces in them pass through as one
    // argument each.
    std::string command =
        "'" + kExampleTool.string() + "' '" + dfm.string() + "' '" + stored.string() + "'";
    // A script is passed only when a .script file with the same stem lies beside the form.
    if (fs::exists(script)) command += " --script '" + script.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    DrawBothWays(ReadAll(stored), Discovery());
  }
}

TEST_F(StoredReports, EveryCorpusReportDrawsBothWays) {
  const std::vector<fs::path> forms = Files(kShared / "corpus" / "quickreport-dfm", ".dfm");
  if (forms.empty()) GTEST_SKIP() << "no corpus";
  if (std::system("command -v fpc >/dev/null 2>&1 && command -v python3 >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "dfm2qrstream cannot run here (needs fpc and python3)";
  int drawn = 0;
  for (std::size_t i = 0; i < forms.size(); ++i) {
    SCOPED_TRACE(forms[i].filename().string());
    const fs::path stored = work_.Path() / (forms[i].stem().string() + ".qrs");
    // Odd-numbered forms go through the tool's designer and module options, even-numbered ones
    // without, so both ways of encoding are drawn.
    const std::string options = i % 2 ? " --designer --module FormA" : "";
    const std::string command = "'" + kDfmTool.string() + "' '" + forms[i].string() + "' '" +
                                stored.string() + "'" + options + " 2>/dev/null";
    // A form the tool rejects is skipped, not failed; the count below still demands that at least
    // one form was drawn.
    if (std::system(command.c_str()) != 0) continue;  // nothing the tool can encode
    DrawBothWays(ReadAll(stored), Discovery());
    ++drawn;
  }
  EXPECT_GT(drawn, 0);
}

TEST(ReportDocuments, EveryCorpusDocumentDraws) {
  const std::vector<fs::path> documents = Files(kShared / "corpus" / "fr3", ".fr3");
  if (documents.empty()) GTEST_SKIP() << "no corpus";
  CapturedMessages messages;
  for (const fs::path& path : documents) {
    SCOPED_TRACE(path.filename().string());
    TfrxReport report;
    // Report documents are read as they are, with no conversion step, and each of their pages must
    // draw.
    LoadReportFromFile(report, path.string());
    const std::vector<PageScene> scenes = BuildScenes(report);
    EXPECT_FALSE(scenes.empty());
    for (const PageScene& scene : scenes) ExpectDrawn(scene);
  }
}

}  // namespace
}  // namespace qr2fr::render
