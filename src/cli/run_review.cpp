/*
 * Builds the review of a convert or batch run. GivenOptions collects the named options a command
 * received, for the review header. RunReview creates an offscreen GUI and a ReviewWriter only when
 * a folder is given. Draw and Finish do nothing without a writer, so callers can call them either
 * way.
 */
#include "cli/run_review.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <stdexcept>

#include "render/offscreen_gui.h"
#include "review/review_writer.h"

namespace qr2fr::cli {

std::vector<std::pair<std::string, std::string>> GivenOptions(const CLI::App& cmd) {
  std::vector<std::pair<std::string, std::string>> given;
  for (const CLI::Option* option : cmd.get_options()) {
    // Positional arguments and options that were not given are skipped.
    if (option->count() == 0 || !option->nonpositional()) continue;
    // The header names the server by what it is: its text may hold a
    // password (an ODBC connection string), and the database has a line of
    // its own.
    if (option->get_name() == "--server" || option->get_name() == "--database") continue;
    std::string value;
    // An option whose expected maximum is 0 gets an empty value. Any other option gets its results
    // joined by spaces: two results a and b give "a b".
    if (option->get_expected_max() != 0)
      for (const std::string& result : option->results()) {
        if (!value.empty()) value += ' ';
        value += result;
      }
    given.emplace_back(option->get_name(), std::move(value));
  }
  return given;
}

RunReview::RunReview(const std::string& folder) {
  if (folder.empty()) return;
  // gui_ is declared before writer_, so the GUI is created first and destroyed after the writer.
  gui_ = std::make_unique<render::OffscreenGui>();
  writer_ = std::make_unique<review::ReviewWriter>(folder);
}

RunReview::~RunReview() = default;

void RunReview::Draw(std::size_t order, ReportAccount& account, std::string_view stored,
                     std::string_view document) {
  if (!writer_) return;
  account.difference = writer_->Draw(order, account.report, stored, document);
}

bool RunReview::Finish(review::RunDescription run, const std::vector<ReportAccount>& reports) {
  if (!writer_) return true;
  try {
    writer_->Finish(std::move(run), reports);
  } catch (const std::exception& e) {
    std::cerr << "qr2fr: " << e.what() << '\n';
    return false;
  }
  // The index file is named only after Finish succeeded.
  std::cerr << "qr2fr: review written to " << writer_->IndexFile().string() << '\n';
  return true;
}

}  // namespace qr2fr::cli
