// The review page of a run: one static HTML document that shows every
// report's outcome, account in short, difference score and pictures, worst
// first. It uses no script and names no file outside its own folder, so that
// it opens from a file share or a mail attachment as it is.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "review/review_row.h"

namespace qr2fr::review {

// What the header says about the run (texts in UTF-8). Whoever fills it in
// leaves secrets out: no password ever reaches the page.
struct RunDescription {
  std::string program = "qr2fr";  // the program that ran
  std::string command;            // "convert", "batch", ...; empty for the window
  std::string summary;            // the run's summary line
  std::string started;            // date and time the run began
  std::string server;             // empty for a run over files
  std::string database;
  // Options of the run as given, each with its value (empty for a switch).
  std::vector<std::pair<std::string, std::string>> options;
};

// Text made safe for HTML content and attribute values.
std::string HtmlEscaped(std::string_view text);

// The whole page, rows sorted worst first.
std::string ReviewPageHtml(const RunDescription& run, std::vector<ReviewRow> rows);

}  // namespace qr2fr::review
