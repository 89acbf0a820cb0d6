// Converts arbitrary bytes as a stored report, with dataset discovery, and
// reads the document back. Refusing the input is fine; a crash, a hang or an
// unbounded allocation is a fault.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "app/placeholder_datasets.h"
#include "base/application.h"
#include "base/messages.h"
#include "data/kv_database.h"
#include "engine/report_conversion.h"
#include "frmodel/fr_report.h"
#include "frmodel/report_xml.h"
#include "qrmodel/references.h"
#include "runtime/report_dataset_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qr2fr;
  CapturedMessages messages;
  qr::RecordReferences() = true;
  {
    TComponent window;
    TkvDatabase& db = window.Create<TkvDatabase>();  // never connected
    TPlaceholderDatasets placeholders(window, db);
    try {
      const std::string xml =
          ConvertStoredReport(std::string(reinterpret_cast<const char*>(data), size), {},
                              [&](const std::string& form, const std::string& dataset) {
                                placeholders.CreateFormAndDataset(form, dataset);
                              });
      TfrxReport report;
      LoadReportFromXml(report, xml);
      if (SaveReportToXml(report) != xml) __builtin_trap();  // must read back unchanged
    } catch (const std::exception&) {
      // Names the naming rule refuses, reports without pages.
    }
  }
  qr::FoundReferences().clear();
  qr::PendingReferences().clear();
  ReportDatasetList().Clear();
  return 0;
}
