// Converting one listed report in memory and opening the designer on it: the
// double click on the report list. Nothing is written back.
#pragma once

#include <optional>
#include <string>

#include "engine/qr_frp_convert.h"

namespace qr2fr {

namespace qr {
class TDataSet;
}

struct SingleReportOptions {
  std::string conversionTable;
  std::optional<std::string> fontName;  // the reports' code page
  std::optional<int> decreaseFontSize;
};

// A report already converted (see report_table::IsConverted) is loaded as it
// stands; anything else, an empty stream included, is converted with the
// font options applied before the conversion table. The designer opens on
// the result; the converter is freed and CurrentReport cleared on every path.
void DesignSingleReport(const std::string& reportData, const std::string& formName,
                        const SingleReportOptions& options, const TFormAndDataset& onFoundDataset);

// TkvReport's OnAddDataset in the double-click path: the first registered
// wrapper of that very dataset joins CurrentReport, unless the report already
// has a dataset of that exact name.
void AddDatasetToReport(qr::TDataSet& dataset);

}  // namespace qr2fr
