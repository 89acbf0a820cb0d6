/*
 * Writes a file through a hidden temporary beside it and renames that over the target, so readers
 * see the old file or the whole new one. On a failed write or rename, the temporary is removed and
 * a runtime_error names the file and the reason.
 */
#include "review/review_files.h"

#include <cerrno>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

namespace qr2fr::review {

namespace fs = std::filesystem;

void WriteFileReplacing(const fs::path& path, std::string_view data) {
  // In the same folder, so the rename stays on one file system. For example, "out/index.html" is
  // written as "out/.index.html.tmp".
  const fs::path temporary = path.parent_path() / ("." + path.filename().string() + ".tmp");
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (out) out.write(data.data(), static_cast<std::streamsize>(data.size()));
    if (out) out.close();
    if (!out) {
      // errno is read before remove, which could change it.
      const std::error_code error(errno, std::generic_category());
      std::error_code ignored;
      fs::remove(temporary, ignored);
      throw std::runtime_error("cannot write " + path.string() + ": " + error.message());
    }
  }
  std::error_code ec;
  // Renaming replaces an existing file of that name.
  fs::rename(temporary, path, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    throw std::runtime_error("cannot write " + path.string() + ": " + ec.message());
  }
}

}  // namespace qr2fr::review
