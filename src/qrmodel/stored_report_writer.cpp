#include "qrmodel/stored_report_writer.h"

#include <stdexcept>

#include "base/text.h"

namespace qr2fr::qr {

using stream::ByteWriter;

StoredReportWriter::StoredReportWriter() {
  out_.Word(0x0406);
}

StoredReportWriter& StoredReportWriter::Title(const std::string& title) {
  out_.Word(254);
  out_.Word(256);
  out_.FixedShortString(title, 256);
  return *this;
}

StoredReportWriter& StoredReportWriter::CallerData(const std::string& bytes) {
  if (bytes.size() > 0xFFFF) throw std::length_error("caller data too long");
  out_.Word(58);
  out_.Word(static_cast<std::uint16_t>(bytes.size()));
  out_.Bytes(bytes);
  return *this;
}

StoredReportWriter& StoredReportWriter::PrinterSetup(const std::string& printer) {
  out_.Word(102);
  out_.Word(262);
  out_.Byte(0);
  out_.LongWord(1);
  out_.FixedShortString(printer, 256);
  out_.Byte(0);
  return *this;
}

StoredReportWriter& StoredReportWriter::Embedded(
    const std::vector<stream::ComponentRecord>& components) {
  ByteWriter list;
  stream::WriteComponentList(list, components);
  out_.Word(257);
  out_.LongWord(static_cast<std::uint32_t>(list.Data().size()));
  out_.Bytes(list.Data());
  return *this;
}

std::string SettingsRecord(const ReportSettings& s) {
  ByteWriter f;
  f.Word(static_cast<std::uint16_t>(s.datasetRef));
  f.LongWord(s.frameColor);
  f.Byte(s.frameBottom);
  f.Byte(s.frameLeft);
  f.Byte(s.frameRight);
  f.Byte(s.frameTop);
  f.Byte(s.framePenStyle);
  f.Word(static_cast<std::uint16_t>(s.frameWidth));
  f.Byte(s.options);
  f.Extended(s.bottomMargin);
  f.Word(s.columns);
  f.Extended(s.columnSpace);
  f.Extended(s.leftMargin);
  f.Extended(s.length);
  f.Byte(s.orientation);
  f.Byte(s.paperSize);
  f.Extended(s.rightMargin);
  f.Byte(s.ruler);
  f.Extended(s.topMargin);
  f.Extended(s.width);
  f.Word(s.copies);
  f.Byte(s.duplex);
  f.Byte(s.outputBin);
  f.FixedShortString(s.title, 256);
  f.Byte(0);
  f.Byte(s.snapToGrid);
  f.Byte(s.units);
  f.LongWord(s.zoom);
  f.LongWord(s.firstLabel);
  f.LongWord(s.labelCount);
  if (f.Data().size() != 364) throw std::logic_error("settings record size");

  ByteWriter r;
  r.Word(255);
  r.Word(364);
  r.Bytes(f.Data());
  if (s.datasetRef == -1) r.ShortString(s.datasetName);
  r.Word(static_cast<std::uint16_t>(s.description.size()));
  for (const auto& line : s.description) r.ShortString(line);
  r.LongWord(s.fontColor);
  r.Word(static_cast<std::uint16_t>(s.fontHeight));
  r.Byte(s.fontPitch);
  r.Word(static_cast<std::uint16_t>(s.fontSize));
  r.Word(s.fontStyle);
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

StoredReportWriter& StoredReportWriter::Script(const std::vector<std::string>& lines) {
  const std::string text = JoinLines(lines);
  out_.Word(253);
  out_.LongWord(static_cast<std::uint32_t>(text.size()));
  out_.Bytes(text);
  return *this;
}

StoredReportWriter& StoredReportWriter::BoundParams(const std::vector<std::string>& entries) {
  out_.Word(104);
  for (const auto& e : entries) out_.ShortString(e);
  out_.ShortString("\\");
  return *this;
}

StoredReportWriter& StoredReportWriter::RichText(const std::string& name, const std::string& rtf) {
  out_.Word(103);
  out_.ShortString(name);
  out_.LongWord(static_cast<std::uint32_t>(rtf.size()));
  out_.Bytes(rtf);
  return *this;
}

StoredReportWriter& StoredReportWriter::Legacy(const std::vector<std::string>& blocks) {
  out_.Word(252);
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

StoredReportWriter& StoredReportWriter::Components(
    const std::vector<stream::ComponentRecord>& components) {
  out_.Word(256);
  stream::WriteComponentList(out_, components);
  return *this;
}

}  // namespace qr2fr::qr
