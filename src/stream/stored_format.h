// The numbers of the stored report format that its readers and writers share:
// the flag prefix of a component in a component list, the record tags of a
// stored report, and where each value sits in its settings record.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qr2fr::stream {

// A component may start with a byte whose high four bits are all set; its
// low four bits are flags.
namespace component_prefix {
inline constexpr std::uint8_t kMark = 0xF0;
inline constexpr std::uint8_t kFlags = 0x0F;
inline constexpr std::uint8_t kInherited = 0x01;
// An integer value, the component's position among its siblings, follows.
inline constexpr std::uint8_t kChildPosition = 0x02;
inline constexpr std::uint8_t kInline = 0x04;

inline constexpr bool IsPrefix(std::uint8_t byte) {
  return (byte & kMark) == kMark;
}
}  // namespace component_prefix

// A stored report: the format word, then records, each a word tag and its
// data, until the component list's tag.
namespace record {
inline constexpr std::uint16_t kFormatWord = 0x0406;
inline constexpr std::uint16_t kCallerData = 58;     // word length, bytes
inline constexpr std::uint16_t kPrinterSetup = 102;  // word length, bytes
inline constexpr std::uint16_t kRichText = 103;      // name, long word length, RTF
inline constexpr std::uint16_t kBoundParams = 104;   // short strings until "\"
inline constexpr std::uint16_t kLegacy = 252;        // long word count, blocks
inline constexpr std::uint16_t kScript = 253;        // long word length, lines
inline constexpr std::uint16_t kTitle = 254;         // word length, bytes
inline constexpr std::uint16_t kSettings = 255;      // word length, the fixed part, a tail
inline constexpr std::uint16_t kComponents = 256;    // the component list, to the end
inline constexpr std::uint16_t kEmbedded = 257;      // long word length, a component list

inline constexpr char kBoundParamsEnd[] = "\\";
inline constexpr std::uint16_t kTitleLength = 256;
inline constexpr std::uint16_t kPrinterSetupLength = 262;
inline constexpr std::size_t kPrinterNameWidth = 256;  // a short string in that many bytes
}  // namespace record

// Offsets in the fixed part of the settings record.
namespace settings {
inline constexpr std::size_t kDataSetReference = 0;  // small int
inline constexpr std::size_t kFrameColor = 2;        // long word
inline constexpr std::size_t kFrameBottom = 6;       // the frame's four sides: a byte each
inline constexpr std::size_t kFrameLeft = 7;
inline constexpr std::size_t kFrameRight = 8;
inline constexpr std::size_t kFrameTop = 9;
inline constexpr std::size_t kFramePenStyle = 10;  // byte
inline constexpr std::size_t kFrameWidth = 11;     // small int
inline constexpr std::size_t kOptions = 13;        // byte
inline constexpr std::size_t kBottomMargin = 14;   // extended
inline constexpr std::size_t kColumns = 24;        // word
inline constexpr std::size_t kColumnSpace = 26;    // extended
inline constexpr std::size_t kLeftMargin = 36;     // extended
inline constexpr std::size_t kLength = 46;         // extended
inline constexpr std::size_t kOrientation = 56;    // byte
inline constexpr std::size_t kPaperSize = 57;      // byte
inline constexpr std::size_t kRightMargin = 58;    // extended
inline constexpr std::size_t kRuler = 68;          // byte
inline constexpr std::size_t kTopMargin = 69;      // extended
inline constexpr std::size_t kWidth = 79;          // extended
inline constexpr std::size_t kCopies = 89;         // small int
inline constexpr std::size_t kDuplex = 91;         // byte
inline constexpr std::size_t kOutputBin = 92;      // byte
inline constexpr std::size_t kTitle = 93;          // short string in kTitleWidth bytes
inline constexpr std::size_t kTitleWidth = 256;
inline constexpr std::size_t kSnapToGrid = 350;  // byte, after one unused
inline constexpr std::size_t kUnits = 351;       // byte
inline constexpr std::size_t kZoom = 352;        // integer
inline constexpr std::size_t kFirstLabel = 356;  // integer
inline constexpr std::size_t kLabelCount = 360;  // integer
inline constexpr std::size_t kSize = 364;

// The dataset reference: none, named (the name follows the fixed part), or a
// data source's number from 1 in the low bits with where it is counted
// (the report's own form, the data modules, the dataset owner) in the top two.
inline constexpr std::int16_t kNoDataSet = 0;
inline constexpr std::int16_t kDataSetNamed = -1;
inline constexpr std::uint16_t kDataSourceNumber = 0x3FFF;
inline constexpr int kDataSourcePlaceShift = 14;
inline constexpr std::uint16_t kDataSourceInDataModules = 1;
inline constexpr std::uint16_t kDataSourceInDatasetOwner = 2;
}  // namespace settings

}  // namespace qr2fr::stream
