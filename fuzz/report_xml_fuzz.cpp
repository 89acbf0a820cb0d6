// Feeds arbitrary bytes to the report XML reader: it must either load or
// raise its one error, never crash or hang.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "frmodel/fr_report.h"
#include "frmodel/report_xml.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qr2fr::TfrxReport report;
  try {
    qr2fr::LoadReportFromXml(report, std::string_view(reinterpret_cast<const char*>(data), size));
    // Whatever loads must also write.
    (void)qr2fr::SaveReportToXml(report);
  } catch (const qr2fr::EXmlReportError&) {
  }
  return 0;
}
