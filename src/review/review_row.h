// What the review page says about one report of a run: a small record, kept
// for every report until the page is written while the pictures go to disk.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/conversion_account.h"

namespace qr2fr::review {

// Left-out objects of one class for one reason.
struct LeftOutGroup {
  std::string className;  // UTF-8
  LeftOutReason reason = LeftOutReason::UnknownClass;
  std::size_t count = 0;
};

// A page's side-by-side picture, as a file of the review folder.
struct PictureFile {
  std::string name;
  int width = 0;
  int height = 0;
};

// What the review drew of a report: the pictures, and how much the two
// sides differ.
struct Drawing {
  std::vector<PictureFile> pages;    // one per page, in order
  PictureFile thumbnail;             // empty name: none
  std::optional<double> difference;  // none: not compared
  double missing = 0;                // share of the stored report's ink the conversion misses
  double extra = 0;                  // share of the conversion's ink the stored report lacks
  std::string noPicture;             // why there is no picture
};

struct ReviewRow {
  std::size_t order = 0;  // place in the run, from 0
  std::string name;       // texts in UTF-8
  std::string form;
  ReportOutcome outcome = ReportOutcome::Converted;
  std::string detail;
  ObjectCounts bands;
  ObjectCounts objects;
  std::vector<LeftOutGroup> leftOut;  // by class, then reason
  std::size_t notKept = 0;            // properties of converted objects the output has no place for
  std::vector<std::string> notConverted;  // what the report held in another form, a sentence each
  Drawing drawing;

  std::size_t LeftOutCount() const;
};

// The row of an account (texts from the reports' code page into UTF-8),
// without a drawing.
ReviewRow RowOf(const ReportAccount& account, std::size_t order);

// Rows worst first: failures and reports that could not be converted, then
// reports with left-out objects or that could not be drawn, then the rest;
// in each of these by difference, largest first, those without one last;
// then in run order.
void SortForReview(std::vector<ReviewRow>& rows);

}  // namespace qr2fr::review
