// Files of the review folder: written beside their place and renamed into
// it, so that a reader never sees half a file.
#pragma once

#include <filesystem>
#include <string_view>

namespace qr2fr::review {

// Throws std::runtime_error naming the file and the reason.
void WriteFileReplacing(const std::filesystem::path& path, std::string_view data);

}  // namespace qr2fr::review
