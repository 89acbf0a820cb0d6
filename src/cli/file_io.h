// Whole-file reading and writing for the commands, with one clear error each.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace qr2fr::cli {

// Throws std::runtime_error naming the file and the reason.
std::string ReadFile(const std::filesystem::path& path);
// Writes beside the target and renames over it, so a failure never leaves
// a partial or empty file in its place.
void WriteFileAtomically(const std::filesystem::path& path, std::string_view data);

}  // namespace qr2fr::cli
