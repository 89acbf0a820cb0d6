// How much two drawings of a report differ: the stored report's pages against
// the converted ones, drawn at the same scale.
#pragma once

#include <QImage>

#include <cstdint>

namespace qr2fr::render {

// Ink is what a page draws: pixels darker than mid-grey. Light fills, the
// grey around the paper and the designer's light blue guides are not ink.
inline constexpr int kInkLevel = 128;  // grey level (0..255) below which a pixel is ink
// How far (in pixels, either way and along both axes) ink may move and still
// count as drawn at the same place: enough for rounding and anti-aliasing.
inline constexpr int kDifferenceTolerance = 2;

// Ink pixels of the two drawings of a page, or of several pages added up.
struct InkCounts {
  std::uint64_t before = 0;   // ink of the stored report
  std::uint64_t after = 0;    // ink of the converted report
  std::uint64_t missing = 0;  // of before: no ink of after near it
  std::uint64_t extra = 0;    // of after: no ink of before near it

  InkCounts& operator+=(const InkCounts& other);

  // The share of the stored report's ink that the converted one misses and
  // the share of the converted one's ink the stored one does not have; the
  // larger of the two, so that losing a tenth of the text scores 0.1 however
  // much else is right. 0 for two blank pages, 1 when only one side draws.
  double Score() const;
  double MissingShare() const;  // of the stored report's ink
  double ExtraShare() const;    // of the converted report's ink
};

// Compares two pictures of a page at the same scale, both from their top
// left corner; a null image is a page that is not there (all of the other
// side's ink counts as missing or extra).
InkCounts CompareInk(const QImage& before, const QImage& after,
                     int tolerance = kDifferenceTolerance);

}  // namespace qr2fr::render
