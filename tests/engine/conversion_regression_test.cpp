// Stored reports that once converted into documents that did not read back
// as written (found by the conversion fuzz target).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "base/messages.h"
#include "engine/report_conversion.h"
#include "frmodel/fr_report.h"
#include "frmodel/report_xml.h"

namespace qr2fr {
namespace {

namespace fs = std::filesystem;

TEST(ConversionRegression, EveryKeptInputConvertsIntoADocumentThatReadsBack) {
  const fs::path folder = fs::path(QR2FR_SOURCE_DIR) / "tests" / "engine" / "data";
  int seen = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    SCOPED_TRACE(entry.path().filename().string());
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    CapturedMessages messages;
    std::string xml;
    try {
      xml = ConvertStoredReport(bytes.str(), {}, {});
    } catch (const std::exception&) {
      continue;  // refusing the input cleanly is fine
    }
    ++seen;
    TfrxReport report;
    LoadReportFromXml(report, xml);
    EXPECT_EQ(SaveReportToXml(report), xml);
  }
  EXPECT_GT(seen, 0);
}

}  // namespace
}  // namespace qr2fr
