// Pieces shared by the report XML writer and reader.
#pragma once

#include <string>
#include <string_view>

namespace qr2fr {

class TfrxReport;
class TfrxRichView;
struct TfrxReportDataSet;

namespace xml_detail {

std::string HexDigits(std::string_view bytes);
// Attribute text of one dataset list entry: ` DataSet="X" DataSetName="Y"`.
std::string DataSetEntryText(const TfrxReport& report, const TfrxReportDataSet& entry);
// The binary blocks behind the report's and the rich view's PropData.
std::string ReportPropData(const TfrxReport& report);
std::string RichPropData(const TfrxRichView& view);

}  // namespace xml_detail
}  // namespace qr2fr
