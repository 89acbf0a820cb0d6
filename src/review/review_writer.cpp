/*
 * Writes a run's review folder. The constructor makes and checks the folder, then Draw, once per
 * report, draws the stored and converted pages side by side, queues each picture on the
 * PictureWriter and keeps a small Drawing keyed by the report's place in the run. Finish waits for
 * the queued writes and turns each failed report's drawing into a reason. It then joins the run's
 * accounts with the kept drawings and writes index.html atomically. A report with no Draw gets a
 * reason chosen from its outcome instead.
 */
#include "review/review_writer.h"

#include <unistd.h>

#include <QImage>
#include <QSize>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "base/atomic_file.h"
#include "render/comparison.h"
#include "render/difference.h"
#include "review/picture_writer.h"

namespace qr2fr::review {
namespace {

namespace fs = std::filesystem;

// File names start with the report's place in the run, so that two reports
// of one name never share a file; the rest is the name in safe letters.
std::string FileStem(std::size_t order, std::string_view name) {
  // A report read from a file is named by its path: its file name will do.
  if (const std::size_t slash = name.find_last_of("/\\"); slash != std::string_view::npos)
    name.remove_prefix(slash + 1);
  // The buffer fits any size_t: at most 20 digits, the dash and the terminator. For example, order
  // 6 and name "dir/Sales list.qrp" give "0007-Sales_list_qrp".
  char number[24];
  std::snprintf(number, sizeof number, "%04zu-", order + 1);
  std::string stem = number;
  std::size_t kept = 0;
  for (const char c : name) {
    // At most 40 bytes of the name are kept, so a UTF-8 letter of two bytes becomes two
    // underscores.
    if (kept == 40) break;
    const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '_';
    stem += safe ? c : '_';
    ++kept;
  }
  return stem;
}

std::string ErrorText(int error) {
  return std::error_code(error, std::generic_category()).message();
}

// The writer's start in local time, used as the page's date when the run gives none.
std::string Now() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

// Only for reports that Draw never recorded, so Converted here means converted but not drawn; an
// outcome outside these cases gets an empty reason.
std::string NoPictureReason(ReportOutcome outcome) {
  switch (outcome) {
    case ReportOutcome::Converted:
      return "not drawn";
    case ReportOutcome::AlreadyConverted:
      return "already converted: no stored report to compare";
    case ReportOutcome::Empty:
      return "no stored report";
    case ReportOutcome::NotConverted:
    case ReportOutcome::Failed:
      return "not converted: nothing to compare";
  }
  return {};
}

}  // namespace

// The error code of create_directories only adds detail to the message; whether the path is a
// directory afterwards decides.
ReviewWriter::ReviewWriter(fs::path folder) : folder_(std::move(folder)), started_(Now()) {
  std::error_code ec;
  fs::create_directories(folder_, ec);
  if (!fs::is_directory(folder_))
    throw std::runtime_error("cannot make the review folder " + folder_.string() +
                             (ec ? ": " + ec.message() : std::string()));
  // Found out now rather than after the first report.
  if (access(folder_.c_str(), W_OK | X_OK) != 0)
    throw std::runtime_error("cannot write into the review folder " + folder_.string() + ": " +
                             ErrorText(errno));
  // Made last, so a folder that fails either check never gets a picture writer.
  pictures_ = std::make_unique<PictureWriter>(folder_);
}

ReviewWriter::~ReviewWriter() = default;

std::optional<double> ReviewWriter::Draw(std::size_t order, std::string_view name,
                                         std::string_view stored, std::string_view document) {
  Drawing drawing;
  // A throw partway leaves earlier pages queued but unlisted: the record keeps only the reason and
  // no difference.
  try {
    drawing = DrawPages(order, name, stored, document);
  } catch (const std::exception& e) {
    drawing = Drawing();
    drawing.noPicture = std::string("cannot be drawn: ") + e.what();
  }
  const std::optional<double> difference = drawing.difference;
  // Drawing the same order again replaces its earlier record.
  drawings_[order] = std::move(drawing);
  return difference;
}

Drawing ReviewWriter::DrawPages(std::size_t order, std::string_view name, std::string_view stored,
                                std::string_view document) const {
  // Ink is summed over all pages, so the difference scores the whole report rather than one page.
  const std::vector<render::PagePair> pairs = render::ComparisonPages(stored, document);
  const std::string stem = FileStem(order, name);
  render::InkCounts ink;
  Drawing drawing;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    // A page suffix appears only for reports of two or more pages, e.g. ", page 2".
    const QString page = pairs.size() > 1 ? QStringLiteral(", page %1").arg(i + 1) : QString();
    const render::ComparisonSheet drawn =
        render::DrawComparison(pairs[i], QStringLiteral("Stored report") + page,
                               QStringLiteral("Converted report") + page, kReviewLayout);
    ink += drawn.Ink();
    const QSize size = drawn.sheet.size();
    PictureFile& file = drawing.pages.emplace_back(
        PictureFile{stem + "-p" + std::to_string(i + 1) + ".png", size.width(), size.height()});
    // The order travels with each picture so that a failed write can be tied back to its report in
    // Finish.
    pictures_->Write(order, file.name, drawn.sheet, size);
    if (i == 0) {
      // The thumbnail comes from the first page only, scaled to fit a 320 by 320 square with the
      // aspect kept.
      const QSize small = size.scaled(kThumbnailSide, kThumbnailSide, Qt::KeepAspectRatio);
      drawing.thumbnail = {stem + "-thumb.png", small.width(), small.height()};
      pictures_->Write(order, drawing.thumbnail.name, drawn.sheet, small);
    }
  }
  drawing.difference = ink.Score();
  drawing.missing = ink.MissingShare();
  drawing.extra = ink.ExtraShare();
  return drawing;
}

std::vector<ReviewRow> ReviewWriter::Rows(const std::vector<ReportAccount>& reports) const {
  std::vector<ReviewRow> rows;
  rows.reserve(reports.size());
  for (std::size_t i = 0; i < reports.size(); ++i) {
    ReviewRow& row = rows.emplace_back(RowOf(reports[i], i));
    // Found by index, so reports must be in run order with the same numbering Draw was given.
    const auto drawn = drawings_.find(i);
    if (drawn != drawings_.end())
      row.drawing = drawn->second;
    else
      row.drawing.noPicture = NoPictureReason(reports[i].outcome);
  }
  return rows;
}

void ReviewWriter::Finish(RunDescription run, const std::vector<ReportAccount>& reports) {
  // Finish on the picture writer waits for pending writes; operator[] makes a record if none
  // exists, so every failed report still shows its reason.
  for (auto& [order, reason] : pictures_->Finish()) {
    Drawing& drawing = drawings_[order];
    drawing.pages.clear();
    drawing.thumbnail = PictureFile();
    drawing.noPicture = std::move(reason);
  }
  // A date given by the run wins over the writer's start.
  if (run.started.empty()) run.started = started_;
  WriteFileAtomically(IndexFile(), ReviewPageHtml(run, Rows(reports)));
}

}  // namespace qr2fr::review
