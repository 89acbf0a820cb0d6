// Writes the review folder of a run: for every converted report, its stored
// and converted pages side by side (one PNG per page) and a thumbnail, as the
// report comes; at the end, index.html over all of them. Only a small record
// per report stays in memory, so a run of thousands costs no more memory
// than a run of one.
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/conversion_account.h"
#include "render/comparison.h"
#include "review/review_page.h"
#include "review/review_row.h"

namespace qr2fr::review {

class PictureWriter;

// Text of 8 points is 11 pixels high here: readable at full size.
inline constexpr double kReviewDotsPerInch = 96;
// How the review draws each pair of pages: as printed (no guides or band
// names), without the blank paper below the lowest object.
inline const render::ComparisonLayout kReviewLayout{kReviewDotsPerInch, {false, false}, true};
// The longer side of a thumbnail, in pixels.
inline constexpr int kThumbnailSide = 320;

class ReviewWriter {
 public:
  // Makes the folder (and its parents); throws std::runtime_error naming it
  // when it cannot be made or written into.
  explicit ReviewWriter(std::filesystem::path folder);
  ~ReviewWriter();
  ReviewWriter(const ReviewWriter&) = delete;
  ReviewWriter& operator=(const ReviewWriter&) = delete;

  // Report number order of the run (from 0), converted into document:
  // drawn beside the stored report, its pictures written now, the two sides
  // compared. Returns the difference, when it could be drawn. Never throws
  // for the report's sake: what keeps it from being drawn or written
  // becomes its row's reason.
  std::optional<double> Draw(std::size_t order, std::string_view name, std::string_view stored,
                             std::string_view document);

  // The rows of the run's reports (their accounts as the run ends, in run
  // order), each with what was drawn of it.
  std::vector<ReviewRow> Rows(const std::vector<ReportAccount>& reports) const;
  // Writes index.html over them (the date is the writer's start unless run
  // gives one). Throws std::runtime_error naming the file when it cannot be
  // written.
  // Waits for the pictures still being written first; a report whose
  // pictures could not be written says why instead.
  void Finish(RunDescription run, const std::vector<ReportAccount>& reports);

  const std::filesystem::path& Folder() const { return folder_; }
  std::filesystem::path IndexFile() const { return folder_ / "index.html"; }

 private:
  Drawing DrawPages(std::size_t order, std::string_view name, std::string_view stored,
                    std::string_view document) const;

  std::filesystem::path folder_;
  std::string started_;
  std::map<std::size_t, Drawing> drawings_;  // by place in the run
  std::unique_ptr<PictureWriter> pictures_;
};

}  // namespace qr2fr::review
