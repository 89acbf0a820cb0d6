// Whole-file reading and writing for the commands, with one clear error each;
// the writing is the base's WriteFileAtomically.
#pragma once

#include <filesystem>
#include <string>

#include "base/atomic_file.h"

namespace qr2fr::cli {

// Throws std::runtime_error naming the file and the reason.
std::string ReadFile(const std::filesystem::path& path);

}  // namespace qr2fr::cli
