/*
 * Sorts each mask character into prefix, format text or suffix in one pass; "$#,##0 kg" gives "$",
 * "#,##0 " and "kg".
 */
#include "engine/display_mask.h"

namespace qr2fr {

namespace {

bool IsFormatChar(char c) {
  return c == ' ' || c == '#' || c == ',' || c == '.' || c == '0' || c == ';';
}

}  // namespace

MaskParts SplitMask(std::string_view mask) {
  MaskParts parts;
  for (const char c : mask) {
    if (IsFormatChar(c)) {
      parts.formatText += c;
    } else if (parts.formatText.empty()) {
      parts.prefix += c;
    } else {
      parts.suffix += c;
    }
  }
  return parts;
}

}  // namespace qr2fr
