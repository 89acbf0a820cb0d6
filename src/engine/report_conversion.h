// One stored report through the whole conversion, as the batch run does it:
// load with discovery, second pass, field table, font options, XML.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "engine/conversion_account.h"
#include "engine/qr_frp_convert.h"

namespace qr2fr {

struct ConversionOptions {
  std::string formName;
  std::string tablePath;  // empty: no field-name conversion table
  std::optional<std::string> fontName;
  std::optional<int> decreaseFontSize;
};

// The stored report holds nothing that converts into a report.
class ENoReport : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Returns the FastReport XML document. Throws ENoReport when the stream is
// empty, cannot be read, or gives a report without pages; other errors
// (naming, table, diagnostic file) propagate as they are. With an account,
// also fills in its outcome, objects, messages, sizes and time, whether the
// conversion succeeds or throws; its report and form are the caller's.
std::string ConvertStoredReport(std::string storedReport, const ConversionOptions& options,
                                const TFormAndDataset& onFoundDataset,
                                ReportAccount* account = nullptr);

}  // namespace qr2fr
