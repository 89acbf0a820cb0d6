// Floating-point numbers as report documents hold them: the platform's
// general format with up to 15 significant digits, "." as the separator.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace qr2fr {

// Room for any text FormatFloat makes.
using FloatText = std::array<char, 32>;

// 0, 10, 62.2047244094488, 0.333333333333333, 1E-7, 1E20, -4.44089209850063E-16.
std::string FormatFloat(double value);
// The same text written into buffer, without allocating; valid while buffer is.
std::string_view FormatFloat(double value, FloatText& buffer);
// Accepts "." or "," as the decimal separator and an optional exponent;
// nullopt for anything else, for infinities and NaN.
std::optional<double> ParseFloat(std::string_view text);

}  // namespace qr2fr
