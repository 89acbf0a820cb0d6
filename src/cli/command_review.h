// The command line's side of --review: the options for the page's header,
// and what it says about the page on standard error.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/conversion_account.h"
#include "review/review_page.h"
#include "review/run_review.h"

namespace CLI {
class App;
}

namespace qr2fr::cli {

// The options a command was given (their values as written), for the
// review's header; not the server or database, which it shows on their own.
std::vector<std::pair<std::string, std::string>> GivenOptions(const CLI::App& cmd);

// Writes the page and names it on standard error; false, after saying why,
// when it cannot be written. Nothing when the run has no review.
bool FinishReview(review::RunReview& review, review::RunDescription run,
                  const std::vector<ReportAccount>& reports);

}  // namespace qr2fr::cli
