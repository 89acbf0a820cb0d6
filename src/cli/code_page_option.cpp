/*
 * Holds the --codepage number parsed by CLI11 and, once it is given, makes it the reports' code
 * page.
 */
#include "cli/code_page_option.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <stdexcept>

#include "base/codepage.h"

namespace qr2fr::cli {

void CodePageOption::AddTo(CLI::App& cmd) {
  cmd.add_option("--codepage", number_, "Code page of the reports' texts (default 1250)");
}

void CodePageOption::Apply() const {
  if (number_) SetReportCodePage(*number_);
}

bool CodePageOption::ApplyOrSay(std::string_view prefix) const {
  try {
    Apply();
    return true;
  } catch (const std::invalid_argument&) {
    // number_ holds a value here, because Apply converts only a given code page.
    std::cerr << prefix << ": unsupported code page " << *number_ << '\n';
    return false;
  }
}

}  // namespace qr2fr::cli
