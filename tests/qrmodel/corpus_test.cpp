// Every corpus form, turned into a stored report by the shared tool, loads
// with all its bands and printable objects at the expected pixel bounds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "base/messages.h"
#include "qrmodel/qr_bands.h"
#include "qrmodel/qr_printables.h"
#include "qrmodel/qr_registry.h"
#include "qrmodel/report_holder.h"

namespace qr2fr::qr {
namespace {

namespace fs = std::filesystem;

// QR2FR_SHARED_DIR comes from the build; both the corpus and the converter tool live under it.
const fs::path kCorpus = fs::path(QR2FR_SHARED_DIR) / "corpus" / "quickreport-dfm";
const fs::path kTool = fs::path(QR2FR_SHARED_DIR) / "tools" / "dfm2qrstream";

// One object of the text form, with what the test needs of it.
struct DfmObject {
  std::string cls;
  std::string name;
  int parent = -1;
  std::vector<double> size;  // Size.Values
  std::optional<int> left, top, width, height;
  std::optional<int> zoom;
};

// Parses lines, keeping a stack of open blocks. Collection items push -1 so that their "end" pops
// the right entry, and an object's parent is the nearest enclosing object, skipping items.
std::vector<DfmObject> ParseDfm(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  static const std::regex header(R"(^\s*(object|inherited|inline)\s+([^\s:]*)\s*:\s*(\w+))");
  static const std::regex intProp(R"(^\s*(Left|Top|Width|Height|Zoom)\s*=\s*(-?\d+)\s*$)");
  std::vector<DfmObject> objects;
  std::vector<int> stack;  // object index, or -1 for an item block
  bool inSize = false;
  std::string line;
  while (std::getline(in, line)) {
    // Files with CRLF line endings would otherwise leave '\r' on "end" and on the numbers.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::smatch m;
    const std::string trimmed = std::regex_replace(line, std::regex(R"(^\s+|\s+$)"), "");
    if (inSize) {
      // Continues a Size.Values list that spans several lines, adding the numbers before ')' to
      // the innermost object. inSize is set only while that object is on top of the stack.
      std::istringstream values(trimmed.substr(0, trimmed.find(')')));
      for (double v; values >> v;) objects[stack.back()].size.push_back(v);
      if (trimmed.find(')') != std::string::npos) inSize = false;
      continue;
    }
    if (std::regex_search(line, m, header)) {
      DfmObject o;
      o.name = m[2];
      o.cls = m[3];
      for (auto it = stack.rbegin(); it != stack.rend(); ++it)
        if (*it >= 0) {
          o.parent = *it;
          break;
        }
      objects.push_back(o);
      stack.push_back(static_cast<int>(objects.size()) - 1);
    } else if (trimmed == "item") {
      stack.push_back(-1);
    } else if (trimmed == "end" || trimmed == "end>") {
      if (!stack.empty()) stack.pop_back();
    } else if (!stack.empty() && stack.back() >= 0) {
      DfmObject& o = objects[stack.back()];
      if (trimmed.starts_with("Size.Values = (")) {
        // Takes the text after the 15-character prefix, up to ')' or to the end of the line, so
        // "Size.Values = (1.5 2)" yields "1.5 2". When there is no ')', npos minus 15 makes substr
        // take the rest of the line.
        std::istringstream values(
            trimmed.substr(15, trimmed.find(')') - std::min<size_t>(15, trimmed.find(')'))));
        for (double v; values >> v;) o.size.push_back(v);
        inSize = trimmed.find(')') == std::string::npos;
      } else if (std::regex_match(line, m, intProp)) {
        const int v = std::stoi(m[2]);
        const std::string p = m[1];
        if (p == "Left") o.left = v;
        if (p == "Top") o.top = v;
        if (p == "Width") o.width = v;
        if (p == "Height") o.height = v;
        if (p == "Zoom") o.zoom = v;
      }
    }
  }
  return objects;
}

// Case-insensitive. It matches, for example, TQRBand, TQRChildBand, TQRGroup and TQRSubDetail.
bool IsBandClass(const std::string& cls) {
  static const std::regex band(R"(^TQR(\w*Band|Group|SubDetail|Design\w*Band|DesignGroup)$)",
                               std::regex::icase);
  return std::regex_match(cls, band);
}

// Takes the first TQuickRep or TDesignQuickReport. Failing that, it takes the lowest-indexed
// object with a band child, and otherwise returns -1.
int FindReport(const std::vector<DfmObject>& objects) {
  for (std::size_t i = 0; i < objects.size(); ++i) {
    const std::string& c = objects[i].cls;
    if (c == "TQuickRep" || c == "TDesignQuickReport") return static_cast<int>(i);
  }
  for (std::size_t i = 0; i < objects.size(); ++i)
    for (const DfmObject& o : objects)
      if (o.parent == static_cast<int>(i) && IsBandClass(o.cls)) return static_cast<int>(i);
  return -1;
}

bool IsLoadedBand(const std::string& cls) {
  const ClassInfo* info = QrClassRegistry().Find(cls);
  return info && info->InheritsFrom(TQRCustomBand::StaticClass());
}

// Objects on the report or on its bands, in stream order: known bands and
// printables, and placeholders for classes the model does not know.
std::vector<const DfmObject*> ExpectedObjects(const std::vector<DfmObject>& objects, int report) {
  // Roots are skipped. Known classes that are neither bands nor printables are dropped, and
  // unknown classes stay as placeholders. Each ancestor up to the report must be a loaded band, so
  // a direct child of the report passes, and a chain that reaches -1 first does not.
  std::vector<const DfmObject*> result;
  for (const DfmObject& o : objects) {
    if (o.parent < 0) continue;
    const ClassInfo* info = QrClassRegistry().Find(o.cls);
    if (info && !IsBandOrPrintable(*info)) continue;
    bool placed = true;
    for (int p = o.parent; p != report; p = objects[p].parent) {
      if (p < 0 || !IsLoadedBand(objects[p].cls)) {
        placed = false;
        break;
      }
    }
    if (placed) result.push_back(&o);
  }
  return result;
}

// Computed once. It needs the tool to answer --help and fpc to be on PATH.
bool ToolRuns() {
  static const bool runs = [] {
    const std::string cmd = "\"" + kTool.string() + "\" --help >/dev/null 2>&1";
    return fs::exists(kTool) && std::system(cmd.c_str()) == 0 &&
           std::system("command -v fpc >/dev/null 2>&1") == 0;
  }();
  return runs;
}

std::vector<fs::path> CorpusFiles() {
  std::vector<fs::path> files;
  if (fs::exists(kCorpus))
    for (const auto& e : fs::directory_iterator(kCorpus))
      if (e.path().extension() == ".dfm") files.push_back(e.path());
  // Sorting gives each file the same parameter index on every run.
  std::sort(files.begin(), files.end());
  return files;
}

class Corpus : public ::testing::TestWithParam<std::size_t> {};

TEST_P(Corpus, LoadsEveryBandAndObjectWithItsPixelBounds) {
  const auto files = CorpusFiles();
  if (GetParam() >= files.size()) GTEST_SKIP() << "no corpus file at this index";
  if (!ToolRuns()) GTEST_SKIP() << "dfm2qrstream cannot run here (needs python3 and fpc)";
  const fs::path dfm = files[GetParam()];
  // Even indexes are converted with --designer, so both stream variants are covered across the
  // corpus.
  const bool designer = GetParam() % 2 == 0;
  // The process id keeps parallel test processes from sharing a temporary file.
  const fs::path out = fs::temp_directory_path() / ("qr2fr-corpus-" + std::to_string(::getpid()) +
                                                    "-" + dfm.stem().string() + ".qrs");
  const std::string cmd = "\"" + kTool.string() + "\" \"" + dfm.string() + "\" \"" + out.string() +
                          "\"" + (designer ? " --designer" : "") + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << "dfm2qrstream failed on " << dfm;
  std::ifstream in(out, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  fs::remove(out);

  const auto objects = ParseDfm(dfm);
  const int report = FindReport(objects);
  ASSERT_GE(report, 0) << dfm;
  // Without a Zoom property, the report scale is 100 percent.
  const int zoom = objects[report].zoom.value_or(100);
  const auto expected = ExpectedObjects(objects, report);

  ReportHolder h;
  CapturedMessages messages;
  ASSERT_TRUE(h.Load(bytes)) << dfm;
  std::vector<const TCustomPanel*> loaded;
  // The components are collected in holder order and matched by index against the expected objects
  // in stream order.
  for (std::size_t i = 0; i < h.HolderForm().ComponentCount(); ++i) {
    const TComponent& c = h.HolderForm().Components(i);
    if (IsBandOrPrintable(c.Class())) loaded.push_back(static_cast<const TCustomPanel*>(&c));
  }
  ASSERT_EQ(loaded.size(), expected.size()) << dfm;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const DfmObject& e = *expected[i];
    const TCustomPanel& c = *loaded[i];
    SCOPED_TRACE(dfm.filename().string() + " " + e.cls + " " + e.name);
    const std::string stored = std::string(c.ClassName());
    // A designer stream may store TQRDesign… class names instead of the text form's class.
    EXPECT_TRUE(stored == e.cls || stored.starts_with("TQRDesign")) << stored;
    if (!QrClassRegistry().Find(e.cls)) continue;  // placeholder: bounds as stored
    // Size.Values are converted at 254 per inch to 96 pixels per inch, then scaled by zoom. For
    // example, 254 gives 96 pixels at zoom 100 and 48 at zoom 50.
    auto px = [zoom](double v) {
      return static_cast<int>(std::lround(v * 96 / 254.0 * zoom / 100.0));
    };
    // For bands, Size.Values holds height and then width.
    if (IsBandClass(e.cls)) {
      if (e.size.size() >= 2) {
        EXPECT_EQ(c.Height, px(e.size[0]));
        EXPECT_EQ(c.Width, px(e.size[1]));
      }
    } else if (e.size.size() >= 4) {
      // For printables, the order is Height, Left, Top, Width, matching the order of Size.Values.
      const std::optional<int> storedPx[] = {e.height, e.left, e.top, e.width};
      const int actual[] = {c.Height, c.Left, c.Top, c.Width};
      for (int k = 0; k < 4; ++k) {
        const int want = px(e.size[k]);
        // When a size converts to 0, the stored pixel property is checked instead, if the form has
        // one.
        if (want != 0) {
          EXPECT_EQ(actual[k], want) << "value " << k;
        } else if (storedPx[k]) {
          EXPECT_EQ(actual[k], *storedPx[k]) << "value " << k;
        }
      }
    }
  }
}

// The range always has at least one index, so the suite is instantiated even without a corpus, and
// that index then skips.
INSTANTIATE_TEST_SUITE_P(
    Files, Corpus,
    ::testing::Range<std::size_t>(0, std::max<std::size_t>(1, CorpusFiles().size())));

}  // namespace
}  // namespace qr2fr::qr
