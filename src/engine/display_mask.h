// Splitting an old display mask into the text around it and the numeric format.
#pragma once

#include <string>
#include <string_view>

namespace qr2fr {

struct MaskParts {
  std::string prefix;
  std::string formatText;
  std::string suffix;

  bool operator==(const MaskParts&) const = default;
};

// Blank, "#", ",", ".", "0" and ";" form the format text wherever they stand;
// other characters go before it while it is still empty, after it otherwise.
MaskParts SplitMask(std::string_view mask);

}  // namespace qr2fr
