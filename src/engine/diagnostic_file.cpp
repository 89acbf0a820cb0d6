#include "engine/diagnostic_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace qr2fr {
namespace {

[[noreturn]] void Fail(const std::filesystem::path& path, const std::string& why) {
  throw std::runtime_error("Cannot write \"" + path.string() + "\": " + why);
}

#ifndef _WIN32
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
#ifdef _WIN32
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out.write(xml.data(), static_cast<std::streamsize>(xml.size()))) Fail(path, "write failed");
#else
  EnsurePrivateFolder(path.parent_path());
  std::string temp = (path.parent_path() / "test.fr3.XXXXXX").string();
  const int fd = mkstemp(temp.data());
  if (fd < 0) Fail(path, std::strerror(errno));
  std::size_t done = 0;
  while (done < xml.size()) {
    const ssize_t n = write(fd, xml.data() + done, xml.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const std::string why = std::strerror(errno);
      close(fd);
      unlink(temp.c_str());
      Fail(path, why);
    }
    done += static_cast<std::size_t>(n);
  }
  close(fd);
  // rename replaces whatever is at the path, a link included, without
  // following it.
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    const std::string why = std::strerror(errno);
    unlink(temp.c_str());
    Fail(path, why);
  }
#endif
}

}  // namespace qr2fr
