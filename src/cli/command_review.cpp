#include "cli/command_review.h"

#include <CLI/CLI.hpp>

#include <exception>
#include <filesystem>
#include <iostream>

namespace qr2fr::cli {

std::vector<std::pair<std::string, std::string>> GivenOptions(const CLI::App& cmd) {
  std::vector<std::pair<std::string, std::string>> given;
  for (const CLI::Option* option : cmd.get_options()) {
    if (option->count() == 0 || !option->nonpositional()) continue;
    // The header names the server by what it is: its text may hold a
    // password (an ODBC connection string), and the database has a line of
    // its own.
    if (option->get_name() == "--server" || option->get_name() == "--database") continue;
    std::string value;
    if (option->get_expected_max() != 0)
      for (const std::string& result : option->results()) {
        if (!value.empty()) value += ' ';
        value += result;
      }
    given.emplace_back(option->get_name(), std::move(value));
  }
  return given;
}

bool FinishReview(review::RunReview& review, review::RunDescription run,
                  const std::vector<ReportAccount>& reports) {
  if (!review.Active()) return true;
  try {
    const std::filesystem::path page = review.Finish(std::move(run), reports);
    std::cerr << "qr2fr: review written to " << page.string() << '\n';
    return true;
  } catch (const std::exception& e) {
    std::cerr << "qr2fr: " << e.what() << '\n';
    return false;
  }
}

}  // namespace qr2fr::cli
