// Assembles stored report streams record by record: used by tests and by the
// sample generator.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "stream/byte_stream.h"
#include "stream/component_stream.h"

namespace qr2fr::qr {

// Content of the report settings record. Page lengths are in `units`.
struct ReportSettings {
  std::int16_t datasetRef = 0;  // as stream::settings describes; kDataSetNamed: datasetName
  std::string datasetName;
  std::uint32_t frameColor = 0;
  bool frameBottom = false, frameLeft = false, frameRight = false, frameTop = false;
  std::uint8_t framePenStyle = 0;
  std::int16_t frameWidth = 1;
  std::uint8_t options = 3;
  double bottomMargin = 10, columnSpace = 0, leftMargin = 10, length = 297, rightMargin = 10,
         topMargin = 10, width = 210;
  std::uint16_t columns = 1;
  std::uint8_t orientation = 0, paperSize = 9;
  bool ruler = true;
  std::uint16_t copies = 1;
  std::uint8_t duplex = 0, outputBin = 0;
  std::string title;
  bool snapToGrid = true;
  std::uint8_t units = 0;  // MM, Inches, Pixels, Characters, Native
  std::uint32_t zoom = 100;
  std::uint32_t firstLabel = 0, labelCount = 0;
  std::vector<std::string> description;
  std::uint32_t fontColor = 0;
  std::int16_t fontHeight = -13;
  std::uint8_t fontPitch = 0;
  std::int16_t fontSize = 10;
  std::uint16_t fontStyle = 0;
  std::string fontName = "Arial";
  bool fontNameWithCharset = true;  // name written with a zero byte and the character set
  std::uint8_t fontCharset = 1;
  std::string hint;
  std::string componentName;
};

class StoredReportWriter {
 public:
  StoredReportWriter();  // writes the format word

  // One record each (their tags are in stream/stored_format.h).
  StoredReportWriter& Title(const std::string& title);
  StoredReportWriter& CallerData(const std::string& bytes);
  StoredReportWriter& PrinterSetup(const std::string& printer);
  StoredReportWriter& Embedded(const std::vector<stream::ComponentRecord>& components);
  StoredReportWriter& Settings(const ReportSettings& settings);
  StoredReportWriter& Script(const std::vector<std::string>& lines);
  StoredReportWriter& BoundParams(const std::vector<std::string>& entries);
  StoredReportWriter& RichText(const std::string& name, const std::string& rtf);
  StoredReportWriter& Legacy(const std::vector<std::string>& blocks);
  StoredReportWriter& Tag(std::uint16_t tag);  // any word
  // The component list's tag and the list.
  StoredReportWriter& Components(const std::vector<stream::ComponentRecord>& components);

  const std::string& Data() const { return out_.Data(); }
  std::string Take() { return out_.Take(); }

 private:
  stream::ByteWriter out_;
};

// Settings record alone (tag, length, fixed part, tail).
std::string SettingsRecord(const ReportSettings& settings);

}  // namespace qr2fr::qr
