// The report XML document (.fr3): writing a report object tree to the byte
// and reading documents back, both driven by the output model's class
// registry.
#pragma once

#include <cstddef>
#include <map>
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

// What reading a document found that writing it again does not give back
// as it was, and what the report keeps without knowing it.
struct ReportXmlReading {
  std::vector<std::string> changes;                // one sentence each, in the reports' code page
  std::map<std::string, std::size_t> keptClasses;  // objects of unknown classes, by class
  std::size_t keptAttributes = 0;                  // attributes the model does not know
};

// Replaces the report's whole content with the document. Objects, attributes
// and values the model does not know are kept and written back in place.
ReportXmlReading ReadReportXml(TfrxReport& report, std::string_view document);
// The same, returning only the changes.
std::vector<std::string> LoadReportFromXml(TfrxReport& report, std::string_view document);
std::vector<std::string> LoadReportFromFile(TfrxReport& report, const std::string& path);

}  // namespace qr2fr
