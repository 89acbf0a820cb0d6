/*
 * Optional front to ReviewWriter. With an empty folder nothing is made, Draw does nothing and
 * Finish returns an empty path. Otherwise the offscreen application object is made before the
 * writer and, declared first, is destroyed after it.
 */
#include "review/run_review.h"

#include <utility>

#include "render/offscreen_gui.h"
#include "review/review_writer.h"

namespace qr2fr::review {

RunReview::RunReview(const std::filesystem::path& folder) {
  if (folder.empty()) return;
  gui_ = std::make_unique<render::OffscreenGui>();
  writer_ = std::make_unique<ReviewWriter>(folder);
}

RunReview::~RunReview() = default;

void RunReview::Draw(std::size_t order, ReportAccount& account, std::string_view stored,
                     std::string_view document) {
  if (!writer_) return;
  // The account's difference is cleared to nothing when the report could not be drawn.
  account.difference = writer_->Draw(order, account.report, stored, document);
}

std::filesystem::path RunReview::Finish(RunDescription run,
                                        const std::vector<ReportAccount>& reports) {
  if (!writer_) return {};
  writer_->Finish(std::move(run), reports);
  return writer_->IndexFile();
}

}  // namespace qr2fr::review
