/*
 * Collects the stored reports the benchmarks run on, and reads the process's peak memory.
 * CorpusReports builds its list once, on first call. It runs an external encoder over each .dfm
 * file of a corpus folder into a temporary work folder and keeps only the outputs that convert
 * without throwing. When none are kept, it falls back to sample files under the build folder.
 * Later calls return the same vector. PeakRssMB reads the kernel's resource usage and does not
 * depend on the list.
 */
#include "bench_support.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "base/messages.h"
#include "engine/report_conversion.h"
#include "runtime/report_dataset_list.h"

namespace qr2fr::bench {
namespace {

namespace fs = std::filesystem;

// Reads the whole file as bytes; a missing or unreadable file gives an empty string, which the
// fallback below uses to skip absent samples.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

}  // namespace

const std::vector<std::string>& CorpusReports() {
  static const std::vector<std::string> reports = [] {
    std::vector<std::string> found;
    const fs::path shared = fs::path(QR2FR_SOURCE_DIR) / ".." / "shared";
    const fs::path corpus = shared / "corpus" / "quickreport-dfm";
    const fs::path tool = shared / "tools" / "dfm2qrstream";
    const fs::path work =
        fs::temp_directory_path() / ("qr2fr-bench-corpus-" + std::to_string(getpid()));
    fs::create_directories(work);
    CapturedMessages quiet;
    std::error_code ec;
    if (fs::is_directory(corpus, ec) && fs::exists(tool, ec)) {
      std::vector<fs::path> files;
      for (const auto& entry : fs::directory_iterator(corpus))
        if (entry.path().extension() == ".dfm") files.push_back(entry.path());
      std::sort(files.begin(), files.end());
      for (const auto& file : files) {
        const fs::path stored = work / (file.stem().string() + ".qrs");
        const std::string command =
            "'" + tool.string() + "' '" + file.string() + "' '" + stored.string() + "' 2>/dev/null";
        // Each path is wrapped in single quotes for the shell, and a non-zero exit from the
        // encoder skips that file.
        if (std::system(command.c_str()) != 0) continue;
        std::string bytes = ReadAll(stored);
        try {
          ConvertStoredReport(bytes, {}, [](const std::string&, const std::string&) {});
        } catch (const std::exception&) {
          continue;  // only reports the batch would write back
        }
        found.push_back(std::move(bytes));
      }
    }
    fs::remove_all(work, ec);
    if (found.empty())
      for (const char* name : {"invoice", "orders-landscape", "shapes-richtext", "labels-inches"}) {
        std::string bytes = ReadAll(fs::path(QR2FR_SOURCE_DIR) / "build" / "examples" /
                                    (std::string(name) + ".qrs"));
        if (!bytes.empty()) found.push_back(std::move(bytes));
      }
    if (found.empty()) throw std::runtime_error("no stored reports to run on");
    ReportDatasetList().Clear();
    return found;
  }();
  return reports;
}

double PeakRssMB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // ru_maxrss is in kilobytes on Linux, so 2,048,000 gives 2000 MB.
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

}  // namespace qr2fr::bench
