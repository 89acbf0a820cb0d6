#include "engine/diagnostic_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "base/atomic_file.h"

namespace qr2fr {
namespace {

#ifndef _WIN32
[[noreturn]] void Fail(const std::filesystem::path& path, const std::string& why) {
  throw std::runtime_error("Cannot write \"" + path.string() + "\": " + why);
}

std::filesystem::path CacheFolder() {
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg == '/')
    return std::filesystem::path(xdg) / "qr2fr";
  if (const char* home = std::getenv("HOME"); home && *home == '/')
    return std::filesystem::path(home) / ".cache" / "qr2fr";
  const char* tmp = std::getenv("TMPDIR");
  return std::filesystem::path(tmp && *tmp == '/' ? tmp : "/tmp") /
         ("qr2fr-" + std::to_string(getuid()));
}

// The folder must be a real directory of ours: a shared temporary folder may
// hold a link or a folder planted by someone else.
void EnsurePrivateFolder(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder.parent_path(), ec);
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) Fail(folder, std::strerror(errno));
  struct stat st {};
  if (lstat(folder.c_str(), &st) != 0) Fail(folder, std::strerror(errno));
  if (!S_ISDIR(st.st_mode) || st.st_uid != getuid())
    Fail(folder, "not a folder of the current user");
}
#endif

}  // namespace

std::filesystem::path DiagnosticReportPath() {
#ifdef _WIN32
  return "c:\\test.fr3";
#else
  return CacheFolder() / "test.fr3";
#endif
}

void WriteDiagnosticReport(std::string_view xml) {
  const std::filesystem::path path = DiagnosticReportPath();
#ifndef _WIN32
  EnsurePrivateFolder(path.parent_path());
#endif
  // In a folder of our own nothing else belongs at the name: whatever is
  // there is replaced, a link included, without being followed. A copy made
  // again with every report need not wait for the disk.
  WriteFileAtomically(
      path, xml,
      {.permissions = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
       .replaceAnyEntry = true,
       .durable = false});
}

}  // namespace qr2fr
