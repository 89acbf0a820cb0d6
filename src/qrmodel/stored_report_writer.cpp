/*
 * Writes stored report streams one record at a time, chaining calls onto one ByteWriter that
 * starts with the format word. Records are appended in call order, so the caller chooses the
 * sequence. SettingsRecord lays out the fixed settings block. It checks each field's offset
 * against the stream::settings constants and then appends a variable tail. Data() reads the bytes
 * in place, and Take() moves them out.
 */
#include "qrmodel/stored_report_writer.h"

#include <stdexcept>

#include "base/text.h"
#include "stream/stored_format.h"

namespace qr2fr::qr {

using stream::ByteWriter;
namespace record = stream::record;
namespace settings = stream::settings;

StoredReportWriter::StoredReportWriter() {
  out_.Word(record::kFormatWord);
}

// The title is written at a fixed width of kTitleLength, after a length word holding that same
// width.
StoredReportWriter& StoredReportWriter::Title(const std::string& title) {
  out_.Word(record::kTitle);
  out_.Word(record::kTitleLength);
  out_.FixedShortString(title, record::kTitleLength);
  return *this;
}

StoredReportWriter& StoredReportWriter::CallerData(const std::string& bytes) {
  // The length is written as a 16-bit word, so more than 65535 bytes is rejected instead of being
  // silently truncated.
  if (bytes.size() > 0xFFFF) throw std::length_error("caller data too long");
  out_.Word(record::kCallerData);
  out_.Word(static_cast<std::uint16_t>(bytes.size()));
  out_.Bytes(bytes);
  return *this;
}

StoredReportWriter& StoredReportWriter::PrinterSetup(const std::string& printer) {
  out_.Word(record::kPrinterSetup);
  out_.Word(record::kPrinterSetupLength);
  out_.Byte(0);
  out_.LongWord(1);
  out_.FixedShortString(printer, record::kPrinterNameWidth);
  out_.Byte(0);
  return *this;
}

// The component list is first written into its own writer, so that its byte count can precede it
// as a 32-bit length.
StoredReportWriter& StoredReportWriter::Embedded(
    const std::vector<stream::ComponentRecord>& components) {
  ByteWriter list;
  stream::WriteComponentList(list, components);
  out_.Word(record::kEmbedded);
  out_.LongWord(static_cast<std::uint32_t>(list.Data().size()));
  out_.Bytes(list.Data());
  return *this;
}

std::string SettingsRecord(const ReportSettings& s) {
  ByteWriter f;
  // Written in order; each value must land where the reader looks for it.
  const auto at = [&f](std::size_t offset) -> ByteWriter& {
    if (f.Data().size() != offset) throw std::logic_error("settings record layout");
    return f;
  };
  at(settings::kDataSetReference).Word(static_cast<std::uint16_t>(s.datasetRef));
  at(settings::kFrameColor).LongWord(s.frameColor);
  at(settings::kFrameBottom).Byte(s.frameBottom);
  at(settings::kFrameLeft).Byte(s.frameLeft);
  at(settings::kFrameRight).Byte(s.frameRight);
  at(settings::kFrameTop).Byte(s.frameTop);
  at(settings::kFramePenStyle).Byte(s.framePenStyle);
  at(settings::kFrameWidth).Word(static_cast<std::uint16_t>(s.frameWidth));
  at(settings::kOptions).Byte(s.options);
  at(settings::kBottomMargin).Extended(s.bottomMargin);
  at(settings::kColumns).Word(s.columns);
  at(settings::kColumnSpace).Extended(s.columnSpace);
  at(settings::kLeftMargin).Extended(s.leftMargin);
  at(settings::kLength).Extended(s.length);
  at(settings::kOrientation).Byte(s.orientation);
  at(settings::kPaperSize).Byte(s.paperSize);
  at(settings::kRightMargin).Extended(s.rightMargin);
  at(settings::kRuler).Byte(s.ruler);
  at(settings::kTopMargin).Extended(s.topMargin);
  at(settings::kWidth).Extended(s.width);
  at(settings::kCopies).Word(s.copies);
  at(settings::kDuplex).Byte(s.duplex);
  at(settings::kOutputBin).Byte(s.outputBin);
  at(settings::kTitle).FixedShortString(s.title, settings::kTitleWidth);
  // The filler byte goes straight to f; the next call checks that it left kSnapToGrid in place.
  f.Byte(0);  // unused
  at(settings::kSnapToGrid).Byte(s.snapToGrid);
  at(settings::kUnits).Byte(s.units);
  at(settings::kZoom).LongWord(s.zoom);
  at(settings::kFirstLabel).LongWord(s.firstLabel);
  at(settings::kLabelCount).LongWord(s.labelCount);
  // Confirms that the fixed block ends exactly at kSize.
  at(settings::kSize);  // and nothing beyond

  ByteWriter r;
  r.Word(record::kSettings);
  // The length word covers only the fixed block; the variable tail after it is not counted.
  r.Word(settings::kSize);
  r.Bytes(f.Data());
  // The dataset name is present only for named datasets.
  if (s.datasetRef == settings::kDataSetNamed) r.ShortString(s.datasetName);
  r.Word(static_cast<std::uint16_t>(s.description.size()));
  for (const auto& line : s.description) r.ShortString(line);
  r.LongWord(s.fontColor);
  r.Word(static_cast<std::uint16_t>(s.fontHeight));
  r.Byte(s.fontPitch);
  r.Word(static_cast<std::uint16_t>(s.fontSize));
  r.Word(s.fontStyle);
  // With the character set, the zero byte goes inside the short string. "Arial" is stored with
  // length 6, and the character set byte follows.
  if (s.fontNameWithCharset) {
    r.ShortString(s.fontName + std::string(1, '\0'));
    r.Byte(s.fontCharset);
  } else {
    r.ShortString(s.fontName);
  }
  r.ShortString(s.hint);
  r.ShortString(s.componentName);
  return r.Take();
}

StoredReportWriter& StoredReportWriter::Settings(const ReportSettings& settings) {
  out_.Bytes(SettingsRecord(settings));
  return *this;
}

// The lines are joined into one text with a 32-bit byte length.
StoredReportWriter& StoredReportWriter::Script(const std::vector<std::string>& lines) {
  const std::string text = JoinLines(lines);
  out_.Word(record::kScript);
  out_.LongWord(static_cast<std::uint32_t>(text.size()));
  out_.Bytes(text);
  return *this;
}

// No count is written. The list ends with the kBoundParamsEnd string instead.
StoredReportWriter& StoredReportWriter::BoundParams(const std::vector<std::string>& entries) {
  out_.Word(record::kBoundParams);
  for (const auto& e : entries) out_.ShortString(e);
  out_.ShortString(record::kBoundParamsEnd);
  return *this;
}

StoredReportWriter& StoredReportWriter::RichText(const std::string& name, const std::string& rtf) {
  out_.Word(record::kRichText);
  out_.ShortString(name);
  out_.LongWord(static_cast<std::uint32_t>(rtf.size()));
  out_.Bytes(rtf);
  return *this;
}

// A 32-bit block count, then each block with its own 32-bit length.
StoredReportWriter& StoredReportWriter::Legacy(const std::vector<std::string>& blocks) {
  out_.Word(record::kLegacy);
  out_.LongWord(static_cast<std::uint32_t>(blocks.size()));
  for (const auto& b : blocks) {
    out_.LongWord(static_cast<std::uint32_t>(b.size()));
    out_.Bytes(b);
  }
  return *this;
}

StoredReportWriter& StoredReportWriter::Tag(std::uint16_t tag) {
  out_.Word(tag);
  return *this;
}

// Unlike Embedded, the list goes straight into the output with no length prefix before it.
StoredReportWriter& StoredReportWriter::Components(
    const std::vector<stream::ComponentRecord>& components) {
  out_.Word(record::kComponents);
  stream::WriteComponentList(out_, components);
  return *this;
}

}  // namespace qr2fr::qr
