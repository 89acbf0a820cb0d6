// The platform's colour values as Qt colours.
#pragma once

#include <QColor>

#include <cstdint>
#include <optional>

namespace qr2fr::render {

// A colour value (0x00BBGGRR, system colours 0xFF0000nn) as a Qt colour;
// nothing for the report library's "no colour" and other values that name none.
std::optional<QColor> ToQColor(std::int64_t value);
// As ToQColor, with fallback for "no colour".
QColor ToQColorOr(std::int64_t value, const QColor& fallback);

}  // namespace qr2fr::render
