// The conversion pipeline every caller goes through: load with discovery,
// conversion pass, field table and font options; then the XML document, or
// the designer for a double click.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "engine/conversion_account.h"
#include "engine/qr_frp_convert.h"

namespace qr2fr {

// Where the font options come. A converted document gets them after the field
// table; the double click has always applied them before it.
enum class FontOrder { AfterFieldTable, BeforeFieldTable };

// What becomes of a stored report that is empty or gives no page: a document
// must never replace a report with nothing, but the designer may show one.
enum class EmptyReport { Refuse, Convert };

struct ConversionOptions {
  std::string formName;   // the reports' code page
  std::string tablePath;  // empty: no field-name conversion table
  std::optional<std::string> fontName;
  std::optional<int> decreaseFontSize;
  FontOrder fontOrder = FontOrder::AfterFieldTable;
  EmptyReport emptyReport = EmptyReport::Refuse;
};

// The stored report holds nothing that converts into a report.
class ENoReport : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Converts storedReport into converter.Report(): load with discovery (through
// the converter's OnFoundDataset), conversion pass, then the field table and
// the font options in the order options asks for. Throws ENoReport when the
// stream is empty, cannot be read, or gives no page, unless options say to
// convert it anyway. With an account, notes the objects read.
void ConvertInto(TQrFrpConvert& converter, std::string storedReport,
                 const ConversionOptions& options, ReportAccount* account = nullptr);

// Returns the FastReport XML document. Throws ENoReport as ConvertInto does;
// other errors (naming, table, diagnostic file) propagate as they are. With an
// account, also fills in its outcome, objects, messages, sizes and time,
// whether the conversion succeeds or throws; its report and form are the
// caller's.
std::string ConvertStoredReport(std::string storedReport, const ConversionOptions& options,
                                const TFormAndDataset& onFoundDataset,
                                ReportAccount* account = nullptr);

}  // namespace qr2fr
