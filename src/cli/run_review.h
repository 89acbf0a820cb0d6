// --review DIR of convert and batch: every converted report drawn beside its
// stored report as the run goes, and the review page written when it ends.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/conversion_account.h"
#include "review/review_page.h"

namespace CLI {
class App;
}

namespace qr2fr::render {
class OffscreenGui;
}
namespace qr2fr::review {
class ReviewWriter;
}

namespace qr2fr::cli {

// The options a command was given (their values as written), for the
// review's header; not the server or database, which it shows on their own.
std::vector<std::pair<std::string, std::string>> GivenOptions(const CLI::App& cmd);

class RunReview {
 public:
  // Does nothing when folder is empty. Throws std::runtime_error naming the
  // folder when it cannot be made.
  explicit RunReview(const std::string& folder);
  ~RunReview();
  RunReview(const RunReview&) = delete;
  RunReview& operator=(const RunReview&) = delete;

  bool Active() const { return writer_ != nullptr; }
  // Report number order of the run (from 0), converted into document; its
  // account gets the difference.
  void Draw(std::size_t order, ReportAccount& account, std::string_view stored,
            std::string_view document);
  // Writes the page over the run's reports and names it on standard error;
  // false, after saying why, when it cannot be written.
  bool Finish(review::RunDescription run, const std::vector<ReportAccount>& reports);

 private:
  std::unique_ptr<render::OffscreenGui> gui_;
  std::unique_ptr<review::ReviewWriter> writer_;
};

}  // namespace qr2fr::cli
