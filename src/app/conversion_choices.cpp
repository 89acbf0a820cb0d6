/*
 * Turns the operator's UTF-8 choices into converter options: form and font names go into the
 * reports' code page, while the table path and font decrease are copied unchanged.
 */
#include "app/conversion_choices.h"

#include "base/codepage.h"

namespace qr2fr {

ConversionOptions ConversionOptionsFor(const ConversionChoices& choices,
                                       std::string_view formName) {
  ConversionOptions options;
  options.formName = ReportCodePage().FromUtf8(formName);
  options.tablePath = choices.conversionTable;
  if (choices.fontName) options.fontName = ReportCodePage().FromUtf8(*choices.fontName);
  options.decreaseFontSize = choices.decreaseFontSize;
  return options;
}

}  // namespace qr2fr
