// The conversion options as an operator gives them, in UTF-8: in the window's
// panel, on the command line, or in settings.ini; and the one place that
// turns them into the converter's options.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/report_conversion.h"

namespace qr2fr {

struct ConversionChoices {
  std::string conversionTable;          // empty: no field-name conversion table
  std::optional<std::string> fontName;  // every text object gets this font
  std::optional<int> decreaseFontSize;  // every text object this many points smaller
};

// The options that convert a report of the form formName (UTF-8), with the
// texts in the reports' code page.
ConversionOptions ConversionOptionsFor(const ConversionChoices& choices, std::string_view formName);

}  // namespace qr2fr
