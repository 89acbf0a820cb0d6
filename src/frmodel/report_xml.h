// The report XML document (.fr3): writing a report object tree to the byte
// and reading documents back, both driven by the output model's class
// registry.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qr2fr {

class TfrxReport;

// Raised for documents that cannot be read (not XML, not a report, hostile
// values) and for files that cannot be written.
class EXmlReportError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Attribute-value escaping: CR, LF, ", &, <, > become &#N; ("&quot;" as a
// whole becomes "&#34;"); every other byte stays as it is.
std::string EscapeXmlAttribute(std::string_view text);

// The whole document, lines ending in CR LF.
std::string SaveReportToXml(const TfrxReport& report);
void SaveReportToFile(const TfrxReport& report, const std::string& path);

// Replaces the report's whole content with the document. Objects of classes
// the model does not know are left out; the returned warnings name them.
std::vector<std::string> LoadReportFromXml(TfrxReport& report, std::string_view document);
std::vector<std::string> LoadReportFromFile(TfrxReport& report, const std::string& path);

}  // namespace qr2fr
