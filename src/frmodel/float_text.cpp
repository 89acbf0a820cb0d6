/*
 * Converts doubles to and from report-document text. FormatFloat rounds once to 15 significant
 * digits with std::to_chars in scientific form, then lays the digits out plainly or in E notation
 * in the caller's buffer. ParseFloat normalises separator and sign before handing the text to
 * std::from_chars.
 */
#include "frmodel/float_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace qr2fr {

std::string_view FormatFloat(double value, FloatText& buffer) {
  if (!std::isfinite(value)) return std::isnan(value) ? "NAN" : (value > 0 ? "INF" : "-INF");
  if (value == 0) return "0";
  // 15 significant digits, rounded once: [-]d.dddddddddddddde±xx.
  char scientific[32];
  const char* const end = std::to_chars(scientific, scientific + sizeof scientific, value,
                                        std::chars_format::scientific, 14)
                              .ptr;
  const char* p = scientific;
  const bool negative = *p == '-';
  if (negative) ++p;
  char digits[15];
  std::size_t count = 0;
  for (; *p != 'e'; ++p)
    if (*p != '.') digits[count++] = *p;
  ++p;
  if (*p == '+') ++p;
  int exponent = 0;
  std::from_chars(p, end, exponent);
  while (count > 1 && digits[count - 1] == '0') --count;

  char* out = buffer.data();
  auto put = [&out](const char* from, std::size_t n) { out = std::copy_n(from, n, out); };
  auto zeros = [&out](std::size_t n) { out = std::fill_n(out, n, '0'); };
  if (negative) *out++ = '-';
  // E notation is used below exponent -5 or from 15 up, e.g. 1e20 gives 1E20; otherwise 0.001
  // (digits 1, exponent -3) gives "0." plus two zeros plus 1.
  if (exponent < -5 || exponent >= 15) {
    *out++ = digits[0];
    if (count > 1) {
      *out++ = '.';
      put(digits + 1, count - 1);
    }
    *out++ = 'E';
    out = std::to_chars(out, buffer.data() + buffer.size(), exponent).ptr;
  } else if (exponent < 0) {
    put("0.", 2);
    zeros(static_cast<std::size_t>(-exponent - 1));
    put(digits, count);
  } else {
    const auto whole = static_cast<std::size_t>(exponent) + 1;
    if (count <= whole) {
      put(digits, count);
      zeros(whole - count);
    } else {
      put(digits, whole);
      *out++ = '.';
      put(digits + whole, count - whole);
    }
  }
  return {buffer.data(), static_cast<std::size_t>(out - buffer.data())};
}

std::string FormatFloat(double value) {
  FloatText buffer;
  return std::string(FormatFloat(value, buffer));
}

std::optional<double> ParseFloat(std::string_view text) {
  if (text.empty() || text.size() > 64) return std::nullopt;
  std::string normal(text);
  for (char& c : normal)
    if (c == ',') c = '.';
  // std::from_chars rejects a leading '+', so it is dropped; a lone "+" leaves an empty string, on
  // which from_chars fails.
  if (normal.front() == '+') normal.erase(0, 1);
  double value = 0;
  const char* end = normal.data() + normal.size();
  const auto [ptr, ec] = std::from_chars(normal.data(), end, value, std::chars_format::general);
  // Leftover text, such as "1,2,3" turned into "1.2.3", stops ptr short of end; parsed infinities
  // and NaN fail isfinite.
  if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace qr2fr
