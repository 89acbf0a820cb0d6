// Converting one listed report in memory and opening the designer on it: the
// double click on the report list. Nothing is written back.
#pragma once

#include <string>

#include "engine/report_conversion.h"

namespace qr2fr {

namespace qr {
class TDataSet;
}

// A report already converted (see report_table::IsConverted) is loaded as it
// stands; anything else, an empty stream included, goes through the
// conversion with the font options applied before the field table. The
// designer opens on the result; the converter is freed and CurrentReport
// cleared on every path.
void DesignSingleReport(const std::string& reportData, ConversionOptions options,
                        const TFormAndDataset& onFoundDataset);

// TkvReport's OnAddDataset in the double-click path: the first registered
// wrapper of that very dataset joins CurrentReport, unless the report already
// has a dataset of that exact name.
void AddDatasetToReport(qr::TDataSet& dataset);

}  // namespace qr2fr
