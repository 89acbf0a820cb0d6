// File names made from report names.
#pragma once

#include <string>

namespace qr2fr {

// No folder separators, control or reserved characters; never empty, never
// hidden or "." / ".."; at most 200 bytes.
std::string SafeFileName(const std::string& name);

}  // namespace qr2fr

#include <filesystem>
#include <string_view>

namespace qr2fr {

// Writes through a temporary file renamed over path. Throws
// std::runtime_error naming the file and the reason.
void WriteFileReplacing(const std::filesystem::path& path, std::string_view data);

}  // namespace qr2fr
