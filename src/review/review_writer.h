// Writes the review folder of a run: for every converted report, its stored
// and converted pages side by side (one PNG per page) and a thumbnail, as the
// report comes; at the end, index.html over all of them. Only a small record
// per report stays in memory, so a run of thousands costs no more memory
// than a run of one.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/conversion_account.h"
#include "render/comparison.h"
#include "review/review_page.h"
#include "review/review_row.h"

namespace qr2fr::review {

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

  // One report of the run, with its account as the conversion left it; a
  // converted one (document: what it was converted into) is drawn beside
  // the stored report and compared. Returns its difference, when it has
  // one. Never throws for the report's sake: what keeps it from being drawn
  // or written becomes its row's reason.
  std::optional<double> Add(const ReportAccount& account, std::string_view stored,
                            std::string_view document);

  // Writes index.html over every report added so far (the date is the
  // writer's start unless run gives one). Throws std::runtime_error naming
  // the file when it cannot be written.
  void Finish(RunDescription run) const;

  const std::filesystem::path& Folder() const { return folder_; }
  std::filesystem::path IndexFile() const { return folder_ / "index.html"; }
  const std::vector<ReviewRow>& Rows() const { return rows_; }

 private:
  void Draw(ReviewRow& row, std::string_view stored, std::string_view document) const;

  std::filesystem::path folder_;
  std::string started_;
  std::vector<ReviewRow> rows_;
};

}  // namespace qr2fr::review
