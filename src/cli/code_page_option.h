// --codepage: the Windows code page of the reports' texts, as every command
// that reads reports takes it.
#pragma once

#include <optional>
#include <string_view>

namespace CLI {
class App;
}

namespace qr2fr::cli {

class CodePageOption {
 public:
  void AddTo(CLI::App& cmd);
  // Makes the code page given, if any, the reports' code page. Throws
  // std::invalid_argument naming it when this system cannot convert it.
  void Apply() const;
  // Apply for commands where such a code page is wrong usage: false, after
  // "PREFIX: unsupported code page N" on standard error.
  bool ApplyOrSay(std::string_view prefix) const;

 private:
  std::optional<int> number_;
};

}  // namespace qr2fr::cli
