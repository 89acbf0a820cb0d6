/*
 * Turns barcode text into alternating bar and gap widths. When Code 39 is requested and every
 * character is encodable, the text is wrapped in '*' start and stop characters. Each character
 * adds nine elements and a narrow gap, and the last gap is removed. Otherwise an FNV-1a hash of
 * the text yields a repeatable pattern between guard bars. Either way the element count is odd, so
 * the pattern starts and ends with a bar.
 */
#include "render/barcode_pattern.h"

#include <cstdint>
#include <string>

namespace qr2fr::render {
namespace {

constexpr double kWide = 2.5;

// Code 39: nine elements per character (bar, gap, ...), 1 = wide.
constexpr std::string_view kCode39Chars = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%*";
constexpr std::uint16_t kCode39Patterns[] = {
    0x034, 0x121, 0x061, 0x160, 0x031, 0x130, 0x070, 0x025, 0x124, 0x064, 0x109,
    0x049, 0x148, 0x019, 0x118, 0x058, 0x00D, 0x10C, 0x04C, 0x01C, 0x103, 0x043,
    0x142, 0x013, 0x112, 0x052, 0x007, 0x106, 0x046, 0x016, 0x181, 0x0C1, 0x1C0,
    0x091, 0x190, 0x0D0, 0x085, 0x184, 0x0C4, 0x0A8, 0x0A2, 0x08A, 0x02A, 0x094};

bool AppendCode39(std::vector<double>& widths, char c) {
  const std::size_t index = kCode39Chars.find(c);
  if (index == std::string_view::npos) return false;
  const std::uint16_t bits = kCode39Patterns[index];
  // Bit 8 is read first, and each set bit becomes a wide element of 2.5.
  for (int i = 8; i >= 0; --i) widths.push_back((bits >> i) & 1 ? kWide : 1.0);
  widths.push_back(1.0);  // gap between characters
  return true;
}

std::vector<double> Code39(std::string_view text) {
  std::vector<double> widths;
  AppendCode39(widths, '*');
  for (char c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    // Only the encoder may place '*', as start and stop. Any unencodable character empties the
    // result, so BarPattern falls back to the derived pattern.
    if (c == '*' || !AppendCode39(widths, c)) return {};
  }
  AppendCode39(widths, '*');
  // Drops the trailing character gap so the pattern ends on a bar. Text "A" yields 3 × 10 − 1 = 29
  // elements.
  widths.pop_back();
  return widths;
}

// Guard bars, then four elements of one to three modules per byte, then guards.
std::vector<double> Derived(std::string_view text) {
  std::vector<double> widths = {1, 1, 1, 1};
  // Standard 32-bit FNV-1a, so the same text always gives the same bars.
  std::uint32_t hash = 2166136261u;
  for (unsigned char c : text) {
    hash = (hash ^ c) * 16777619u;
    // Four elements per byte, each 1 to 3 modules, taken from successive 3-bit slices of the hash
    // modulo 3.
    for (int i = 0; i < 4; ++i) widths.push_back(1.0 + ((hash >> (i * 3)) % 3));
  }
  // Empty text still gets 24 elements, so it draws as a barcode; the total stays odd at 4 + 24 + 3
  // = 31.
  if (text.empty())
    for (int i = 0; i < 24; ++i) widths.push_back(1.0 + (i * 7 % 3));
  widths.insert(widths.end(), {1, 1, 1});
  return widths;
}

}  // namespace

std::vector<double> BarPattern(std::string_view text, bool code39) {
  if (code39 && !text.empty()) {
    std::vector<double> widths = Code39(text);
    if (!widths.empty()) return widths;
  }
  return Derived(text);
}

}  // namespace qr2fr::render
