/*
 * Turns a report's account into a review row and orders rows for the page. RowOf converts texts
 * from the reports' code page to UTF-8 and counts the objects that were not converted by class and
 * reason. SortForReview puts the worst rows first by rank, then by score.
 */
#include "review/review_row.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <utility>

#include "base/codepage.h"

namespace qr2fr::review {
namespace {

std::string Utf8(std::string_view text) {
  return ReportCodePage().ToUtf8(text);
}

// Rank 0 is a failed or not converted report. Rank 1 is a report with objects left out, or a
// converted report without a score. Rank 2 is every other report, including empty and already
// converted ones with nothing left out.
int Rank(const ReviewRow& row) {
  if (row.outcome == ReportOutcome::Failed || row.outcome == ReportOutcome::NotConverted) return 0;
  // A converted report without a score could not be drawn: worth a look too.
  const bool undrawn = row.outcome == ReportOutcome::Converted && !row.drawing.difference;
  return row.LeftOutCount() || undrawn ? 1 : 2;
}

}  // namespace

std::size_t ReviewRow::LeftOutCount() const {
  std::size_t n = 0;
  for (const LeftOutGroup& group : leftOut) n += group.count;
  return n;
}

ReviewRow RowOf(const ReportAccount& account, std::size_t order) {
  ReviewRow row;
  row.order = order;
  row.name = Utf8(account.report);
  row.form = Utf8(account.form);
  row.outcome = account.outcome;
  row.detail = Utf8(account.detail);
  row.bands = account.Bands();
  row.objects = account.Objects();
  // Keyed by class name and reason, so the groups come out sorted by class, then by reason, each
  // counting its objects.
  std::map<std::pair<std::string, LeftOutReason>, std::size_t> groups;
  for (const AccountedObject& o : account.objects)
    if (!o.converted) ++groups[{o.className, o.reason}];
  for (const auto& [key, count] : groups)
    row.leftOut.push_back({Utf8(key.first), key.second, count});
  row.notKept = account.NotKeptCount();
  for (const std::string& sentence : account.notConverted)
    row.notConverted.push_back(Utf8(sentence));
  return row;
}

// For example, among rank 2 rows scored 0.3, none and 0.1, the order is 0.3, 0.1, then the
// unscored row. Rows that still tie fall back to their order.
void SortForReview(std::vector<ReviewRow>& rows) {
  std::stable_sort(rows.begin(), rows.end(), [](const ReviewRow& a, const ReviewRow& b) {
    // Negated so that larger differences come first; none sorts after any.
    const auto key = [](const ReviewRow& r) {
      const std::optional<double>& d = r.drawing.difference;
      return std::make_tuple(Rank(r), !d.has_value(), -d.value_or(0.0), r.order);
    };
    return key(a) < key(b);
  });
}

}  // namespace qr2fr::review
