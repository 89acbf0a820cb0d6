// Floating-point numbers as report documents hold them: the platform's
// general format with up to 15 significant digits, "." as the separator.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qr2fr {

// 0, 10, 62.2047244094488, 0.333333333333333, 1E-7, 1E20, -4.44089209850063E-16.
std::string FormatFloat(double value);
// Accepts "." or "," as the decimal separator and an optional exponent;
// nullopt for anything else, for infinities and NaN.
std::optional<double> ParseFloat(std::string_view text);

}  // namespace qr2fr
