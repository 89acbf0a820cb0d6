// File names made from report names.
#pragma once

#include <string>

namespace qr2fr {

// No folder separators, control or reserved characters; never empty, never
// hidden or "." / ".."; at most 200 bytes.
std::string SafeFileName(const std::string& name);

}  // namespace qr2fr
