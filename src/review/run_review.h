// The review of one run, for the command line and the window alike: every
// converted report drawn beside its stored report as the run goes, and the
// page written when it ends.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/conversion_account.h"
#include "review/review_page.h"

namespace qr2fr::render {
class OffscreenGui;
}

namespace qr2fr::review {

class ReviewWriter;

class RunReview {
 public:
  // Does nothing when folder is empty. Makes the folder, and an application
  // object to draw with when the program has none. Throws std::runtime_error
  // naming the folder when it cannot be made or written into.
  explicit RunReview(const std::filesystem::path& folder);
  ~RunReview();
  RunReview(const RunReview&) = delete;
  RunReview& operator=(const RunReview&) = delete;

  bool Active() const { return writer_ != nullptr; }
  // Report number order of the run (from 0), converted into document; its
  // account gets the difference.
  void Draw(std::size_t order, ReportAccount& account, std::string_view stored,
            std::string_view document);
  // Writes the page over the run's reports and returns its file. Throws
  // std::runtime_error naming the file when it cannot be written.
  std::filesystem::path Finish(RunDescription run, const std::vector<ReportAccount>& reports);

 private:
  std::unique_ptr<render::OffscreenGui> gui_;
  std::unique_ptr<ReviewWriter> writer_;
};

}  // namespace qr2fr::review
