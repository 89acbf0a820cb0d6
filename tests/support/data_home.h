// Runs that write keep their originals and reviews under the user's data
// folder: a test points it at a folder of its own, so that running a test
// program by hand never fills the real one.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace qr2fr::testing_support {

// Sets XDG_DATA_HOME for as long as it lives; then it is as it was.
class ScopedDataHome {
 public:
  explicit ScopedDataHome(const std::filesystem::path& folder) {
    if (const char* old = std::getenv("XDG_DATA_HOME")) old_ = old;
    setenv("XDG_DATA_HOME", folder.c_str(), 1);
  }
  ~ScopedDataHome() {
    if (old_)
      setenv("XDG_DATA_HOME", old_->c_str(), 1);
    else
      unsetenv("XDG_DATA_HOME");
  }
  ScopedDataHome(const ScopedDataHome&) = delete;
  ScopedDataHome& operator=(const ScopedDataHome&) = delete;

 private:
  std::optional<std::string> old_;
};

}  // namespace qr2fr::testing_support
