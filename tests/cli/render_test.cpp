// The render command: stored reports and documents drawn into files, the
// side-by-side comparison, and one clear error for input it cannot read.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_runner.h"
#include "render/offscreen_gui.h"

namespace qr2fr::cli {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

// Drawing needs a GUI application object, and a process can have only one
// application object: it is made before any test could make a plain one.
class GuiFirst final : public testing::Environment {
 public:
  // Global environments are set up before the first test runs, so the GUI object exists before any
  // test or helper could make a plain application object.
  void SetUp() override { gui_ = std::make_unique<render::OffscreenGui>(); }
  // Static objects of other tests may still use it at exit; it stays.
  void TearDown() override { kept_ = gui_.release(); }

 private:
  std::unique_ptr<render::OffscreenGui> gui_;
  static inline render::OffscreenGui* kept_ = nullptr;  // still reachable, not leaked
};

// Registration runs during static initialization, before RUN_ALL_TESTS; the variable exists only
// to make that call happen, hence [[maybe_unused]].
[[maybe_unused]] testing::Environment* const kGuiFirst =
    testing::AddGlobalTestEnvironment(new GuiFirst);  // gtest owns it

// Reads the whole file as bytes; a file that cannot be opened reads as an empty string, so a
// comparison with it fails instead of throwing.
std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The temporary stream is closed at the end of the statement, so the bytes are on disk before the
// next line runs.
void Spit(const fs::path& path, const std::string& data) {
  std::ofstream(path, std::ios::binary) << data;
}

class RenderCommand : public testing::Test {
 protected:
  void SetUp() override {
    // One folder per process, reused by each test of the fixture in turn; TearDown removes it
    // after every test.
    dir_ = fs::temp_directory_path() / ("qr2fr-render-cli-" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of TearDown.
    fs::remove_all(dir_, ec);
  }
  // The invoice sample as a stored report.
  fs::path Invoice() {
    const fs::path tool = fs::path(QR2FR_BINARY_DIR) / "tools" / "qr2fr-make-example";
    if (!fs::exists(tool)) return {};
    const fs::path examples = fs::path(QR2FR_SOURCE_DIR) / "examples";
    const fs::path stored = dir_ / "invoice.qrs";
    // Each path is wrapped in single quotes so that spaces in the build or temp folders survive
    // the shell.
    const std::string command = "'" + tool.string() + "' '" + (examples / "invoice.dfm").string() +
                                "' '" + stored.string() + "' --script '" +
                                (examples / "invoice.script").string() + "'";
    if (std::system(command.c_str()) != 0) return {};
    return stored;
  }

  fs::path dir_;
};

// The extension of file picks the output format; magic is how the written file must begin.
struct FormatCase {
  const char* file;
  const char* magic;
};

TEST_F(RenderCommand, DrawsAStoredReportInEachFormat) {
  const fs::path stored = Invoice();
  if (stored.empty()) GTEST_SKIP() << "the sample generator is not built";
  // The upper-case .PDF extension shows that the format is matched without regard to case.
  for (const FormatCase& c : {FormatCase{"page.png", "\x89PNG"}, FormatCase{"page.PDF", "%PDF"},
                              FormatCase{"page.svg", "<?xml"}}) {
    SCOPED_TRACE(c.file);
    const RunResult r = RunCli({"render", stored.string(), "-o", (dir_ / c.file).string()});
    ASSERT_EQ(r.status, kExitOk) << r.err;
    // Only the first four bytes are compared, e.g. one non-ASCII byte followed by PNG.
    EXPECT_EQ(Slurp(dir_ / c.file).substr(0, 4), std::string(c.magic).substr(0, 4));
  }
}

TEST_F(RenderCommand, DrawsADocumentPageToStandardOutput) {
  const fs::path document =
      fs::path(QR2FR_SHARED_DIR) / "corpus" / "fr3" / "04-fr315-invoice-shape-checkbox.fr3";
  if (!fs::exists(document)) GTEST_SKIP() << "no corpus";
  // Page 2 at 30 dpi with no -o writes the picture to standard output, whose second to fourth
  // bytes spell PNG.
  const RunResult second = RunCli({"render", document.string(), "--page", "2", "--dpi", "30"});
  ASSERT_EQ(second.status, kExitOk) << second.err;
  EXPECT_EQ(second.out.substr(1, 3), "PNG");
  // The report has two pages, so page 3 is a usage error that names both counts and is caught
  // before x.png is created.
  const RunResult missing =
      RunCli({"render", document.string(), "--page", "3", "-o", (dir_ / "x.png").string()});
  EXPECT_EQ(missing.status, kExitUsage);
  EXPECT_THAT(missing.err, HasSubstr("there is no page 3 (the report has 2)"));
  EXPECT_FALSE(fs::exists(dir_ / "x.png"));
}

TEST_F(RenderCommand, ComparesAStoredReportWithItsConversion) {
  const fs::path stored = Invoice();
  if (stored.empty()) GTEST_SKIP() << "the sample generator is not built";
  const fs::path out = dir_ / "compare.png";
  // Compares once as PNG with a font override and a low resolution, then as PDF with default
  // options; the output extension picks the format each time.
  const RunResult r = RunCli({"render", "--compare", stored.string(), "--set-font", "Tahoma",
                              "--dpi", "48", "-o", out.string()});
  ASSERT_EQ(r.status, kExitOk) << r.err;
  EXPECT_EQ(Slurp(out).substr(1, 3), "PNG");

  const RunResult pdf =
      RunCli({"render", "--compare", stored.string(), "-o", (dir_ / "compare.pdf").string()});
  ASSERT_EQ(pdf.status, kExitOk) << pdf.err;
  EXPECT_EQ(Slurp(dir_ / "compare.pdf").substr(0, 5), "%PDF-");
}

struct BadInput {
  const char* name;
  std::string content;  // nothing: the file does not exist
  const char* message;
};

class RenderBadInput : public RenderCommand, public testing::WithParamInterface<BadInput> {};

TEST_P(RenderBadInput, IsOneErrorAndLeavesTheOutputAlone) {
  const fs::path input = dir_ / "input";
  // An empty content leaves the input absent, which is the missing case.
  if (!GetParam().content.empty()) Spit(input, GetParam().content);
  // Each bad input is tried plainly and with --compare, and both must fail the same way.
  for (const bool compare : {false, true}) {
    SCOPED_TRACE(compare ? "--compare" : "plain");
    const fs::path out = dir_ / "out.png";
    // The output is rewritten before each pass, so each pass proves on its own that a failure
    // leaves an existing file unchanged.
    Spit(out, "old picture");
    std::vector<std::string> args = {"render"};
    if (compare) args.push_back("--compare");
    args.insert(args.end(), {input.string(), "-o", out.string()});
    const RunResult r = RunCli(args);
    EXPECT_EQ(r.status, kExitFailed);
    EXPECT_THAT(r.err, HasSubstr(GetParam().message));
    // Exactly one line reaches standard error.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(Slurp(out), "old picture");
    // No out.png.tmp may be left beside the output.
    EXPECT_FALSE(fs::exists(dir_ / "out.png.tmp"));
  }
}

// A missing file reports cannot open; the three unreadable ones are reported after the file's
// name, input, and a colon. Instances are named after param.name, e.g.
// RenderCommand/RenderBadInput.IsOneErrorAndLeavesTheOutputAlone/garbage.
INSTANTIATE_TEST_SUITE_P(
    RenderCommand, RenderBadInput,
    testing::Values(BadInput{"missing", "", "cannot open"},
                    BadInput{"garbage", "not a report at all", "input: "},
                    BadInput{"truncated", std::string("\x06\x04\xFE\x00\x00\x10", 6), "input: "},
                    BadInput{"broken_xml", "<?xml version=\"1.0\"?><TfrxReport><Tfrx", "input: "}),
    [](const testing::TestParamInfo<BadInput>& info) { return std::string(info.param.name); });

TEST_F(RenderCommand, WrongUsageIsExitTwo) {
  const fs::path document = dir_ / "doc.fr3";
  // A small valid document, so each exit status 2 below comes from the arguments and not from
  // reading the input.
  Spit(document, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<TfrxReport/>");
  // No input, a .jpg output, --compare without -o, and a dpi of zero are each usage errors.
  EXPECT_EQ(RunCli({"render"}).status, kExitUsage);
  EXPECT_EQ(RunCli({"render", document.string(), "-o", (dir_ / "a.jpg").string()}).status,
            kExitUsage);
  EXPECT_EQ(RunCli({"render", "--compare", document.string()}).status, kExitUsage);
  EXPECT_EQ(RunCli({"render", document.string(), "--dpi", "0"}).status, kExitUsage);
  // The rejected .jpg request must not have created its file.
  EXPECT_FALSE(fs::exists(dir_ / "a.jpg"));
}

}  // namespace
}  // namespace qr2fr::cli
