#include "render/colors.h"

#include <array>

namespace qr2fr::render {
namespace {

// The usual light theme of the platform the reports were designed on.
QColor SystemColor(unsigned index) {
  // Indexed by the low byte of a system colour value; any index past the table gives gray.
  static const std::array<QRgb, 31> kColors = {
      0xC8C8C8, 0x000000, 0x99B4D1, 0xBFCDDB, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000,
      0x000000, 0x000000, 0xB4B4B4, 0xF4F7FC, 0xABABAB, 0x0078D7, 0xFFFFFF, 0xF0F0F0,
      0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000,
      0xFFFFE1, 0x000000, 0x0066CC, 0xB9D1EA, 0xD7E4F2, 0x0078D7, 0xF0F0F0};
  return index < kColors.size() ? QColor(kColors[index]) : QColor(Qt::gray);
}

}  // namespace

std::optional<QColor> ToQColor(std::int64_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  // This value maps to no colour.
  if (bits == 0x1FFFFFFFu) return std::nullopt;
  // A high byte of 0xFF marks a system colour, and its low byte selects the entry.
  if ((bits & 0xFF000000u) == 0xFF000000u) return SystemColor(bits & 0xFFu);
  // Any other nonzero high byte also maps to no colour.
  if ((bits & 0xFF000000u) != 0) return std::nullopt;
  // Red is the low byte, then green, then blue: 0x0000FF gives pure red (255, 0, 0).
  return QColor(static_cast<int>(bits & 0xFF), static_cast<int>((bits >> 8) & 0xFF),
                static_cast<int>((bits >> 16) & 0xFF));
}

QColor ToQColorOr(std::int64_t value, const QColor& fallback) {
  return ToQColor(value).value_or(fallback);
}

}  // namespace qr2fr::render
