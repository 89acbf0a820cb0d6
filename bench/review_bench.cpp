// What the review of a run costs beside the conversion: each step on the
// corpus reports (one iteration is the whole corpus once), and runs of N
// reports converted with and without their review. The review should cost at
// most as much again as the conversion, and its peak memory stay flat from
// 100 reports to 1,000:
//
//   build/bench/qr2fr_bench --benchmark_filter='Review'
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QByteArray>
#include <QImageWriter>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/messages.h"
#include "bench_support.h"
#include "engine/report_conversion.h"
#include "render/comparison.h"
#include "render/difference.h"
#include "render/offscreen_gui.h"
#include "review/png_encoding.h"
#include "review/review_writer.h"
#include "runtime/report_dataset_list.h"

namespace qr2fr {
namespace {

namespace fs = std::filesystem;

// Passed as the conversion's callback wherever the results it would receive are not needed.
void NoDiscovery(const std::string&, const std::string&) {}

void NeedGui() {
  // A function-local static, so one offscreen GUI is created on the first call and kept for the
  // rest of the process; each benchmark that draws or encodes calls this first.
  static const auto gui = std::make_unique<render::OffscreenGui>();
}

// A stored report paired with its converted document, the two inputs that ComparisonPages takes.
struct Converted {
  std::string stored;
  std::string document;
};

const std::vector<Converted>& ConvertedCorpus() {
  // Built once on first use, then shared by every review benchmark.
  static const std::vector<Converted> converted = [] {
    CapturedMessages quiet;
    std::vector<Converted> out;
    for (const std::string& stored : bench::CorpusReports())
      out.push_back({stored, ConvertStoredReport(stored, {}, NoDiscovery)});
    return out;
  }();
  return converted;
}

// Recomputed on every call, unlike ConvertedCorpus; each caller runs it before its timing loop, so
// its cost stays out of the measurement.
std::vector<std::vector<render::PagePair>> CorpusPages() {
  std::vector<std::vector<render::PagePair>> pages;
  for (const Converted& c : ConvertedCorpus())
    pages.push_back(render::ComparisonPages(c.stored, c.document));
  return pages;
}

// One sheet per page pair across all reports, so the number of sheets can exceed the number of
// reports.
std::vector<render::ComparisonSheet> CorpusSheets() {
  std::vector<render::ComparisonSheet> sheets;
  for (const auto& report : CorpusPages())
    for (const render::PagePair& pair : report)
      sheets.push_back(render::DrawComparison(pair, "Stored", "Converted", review::kReviewLayout));
  return sheets;
}

// The inverted iteration-invariant rate turns each iteration's time, which covers the whole
// corpus, into time per report: 10 reports in 50 ms give 5 ms per report.
void ReportsPerIteration(benchmark::State& state) {
  state.counters["per_report"] = benchmark::Counter(
      static_cast<double>(ConvertedCorpus().size()),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void ReviewStepConvert(benchmark::State& state) {
  CapturedMessages quiet;
  for (auto _ : state)
    for (const Converted& c : ConvertedCorpus())
      benchmark::DoNotOptimize(ConvertStoredReport(c.stored, {}, NoDiscovery));
  ReportsPerIteration(state);
}
BENCHMARK(ReviewStepConvert)->Unit(benchmark::kMillisecond);

void ReviewStepLoadPages(benchmark::State& state) {
  NeedGui();
  for (auto _ : state)
    for (const Converted& c : ConvertedCorpus())
      benchmark::DoNotOptimize(render::ComparisonPages(c.stored, c.document));
  ReportsPerIteration(state);
}
BENCHMARK(ReviewStepLoadPages)->Unit(benchmark::kMillisecond);

void ReviewStepDraw(benchmark::State& state) {
  NeedGui();
  const auto pages = CorpusPages();
  for (auto _ : state)
    for (const auto& report : pages)
      for (const render::PagePair& pair : report)
        benchmark::DoNotOptimize(
            render::DrawComparison(pair, "Stored", "Converted", review::kReviewLayout));
  ReportsPerIteration(state);
}
BENCHMARK(ReviewStepDraw)->Unit(benchmark::kMillisecond);

void ReviewStepScore(benchmark::State& state) {
  NeedGui();
  const auto sheets = CorpusSheets();
  for (auto _ : state)
    for (const render::ComparisonSheet& sheet : sheets) benchmark::DoNotOptimize(sheet.Ink());
  ReportsPerIteration(state);
}
BENCHMARK(ReviewStepScore)->Unit(benchmark::kMillisecond);

// The full-size pictures at each compression level.
void ReviewStepPng(benchmark::State& state) {
  NeedGui();
  const auto sheets = CorpusSheets();
  std::size_t bytes = 0;
  for (auto _ : state) {
    // Reset at each iteration so that bytes ends as one pass over all sheets, encoded at the level
    // range(0) gives, registered as 1, 2, 3 and 6.
    bytes = 0;
    for (const render::ComparisonSheet& sheet : sheets)
      bytes += review::PngBytes(sheet.sheet, static_cast<int>(state.range(0))).size();
  }
  state.counters["KB_per_picture"] =
      static_cast<double>(bytes) / 1024.0 / static_cast<double>(sheets.size());
  double pixels = 0;
  for (const render::ComparisonSheet& sheet : sheets)
    pixels += static_cast<double>(sheet.sheet.width()) * sheet.sheet.height();
  state.counters["pictures"] = static_cast<double>(sheets.size());
  // By the colour type byte of the header (0: grey).
  double grey = 0;
  for (const render::ComparisonSheet& sheet : sheets)
    grey += static_cast<unsigned char>(review::PngBytes(sheet.sheet)[25]) == 0;
  state.counters["grey_pictures"] = grey;
  ReportsPerIteration(state);
}
BENCHMARK(ReviewStepPng)->DenseRange(1, 3)->Arg(6)->Unit(benchmark::kMillisecond);

// Qt's own PNG writer, for comparison.
void ReviewStepQtPng(benchmark::State& state) {
  NeedGui();
  const auto sheets = CorpusSheets();
  std::size_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    for (const render::ComparisonSheet& sheet : sheets) {
      QByteArray png;
      QBuffer buffer(&png);
      buffer.open(QIODevice::WriteOnly);
      // The writer is a temporary that writes into png through buffer before the size is read.
      QImageWriter(&buffer, "png").write(sheet.sheet);
      bytes += static_cast<std::size_t>(png.size());
    }
  }
  state.counters["KB_per_picture"] =
      static_cast<double>(bytes) / 1024.0 / static_cast<double>(sheets.size());
  ReportsPerIteration(state);
}
BENCHMARK(ReviewStepQtPng)->Unit(benchmark::kMillisecond);

void ReviewStepThumbnail(benchmark::State& state) {
  NeedGui();
  const auto sheets = CorpusSheets();
  for (auto _ : state)
    for (const render::ComparisonSheet& sheet : sheets)
      benchmark::DoNotOptimize(
          review::PngBytes(sheet.sheet.scaled(review::kThumbnailSide, review::kThumbnailSide,
                                              Qt::KeepAspectRatio, Qt::SmoothTransformation)));
  ReportsPerIteration(state);
}
BENCHMARK(ReviewStepThumbnail)->Unit(benchmark::kMillisecond);

// N reports (the corpus repeated) converted, and with review also drawn,
// compared and written into a review folder with its page.
void ReviewRun(benchmark::State& state) {
  NeedGui();
  // range(0) chooses whether to review and range(1) how many reports run. The corpus is cycled, so
  // 100 reports over a 4-report corpus use each report 25 times.
  const bool review = state.range(0) != 0;
  const int reports = static_cast<int>(state.range(1));
  const auto& corpus = bench::CorpusReports();
  const fs::path folder =
      fs::temp_directory_path() / ("qr2fr-bench-review-" + std::to_string(getpid()));
  CapturedMessages quiet;
  for (auto _ : state) {
    std::unique_ptr<review::ReviewWriter> writer;
    if (review) writer = std::make_unique<review::ReviewWriter>(folder);
    std::vector<ReportAccount> accounts;
    for (int i = 0; i < reports; ++i) {
      const std::string& stored = corpus[static_cast<std::size_t>(i) % corpus.size()];
      // Draw gets the account's index in accounts, and Finish gets every account after the loop.
      ReportAccount& account = accounts.emplace_back();
      account.report = "Report" + std::to_string(i);
      const std::string xml = ConvertStoredReport(stored, {}, NoDiscovery, &account);
      if (writer)
        account.difference = writer->Draw(accounts.size() - 1, account.report, stored, xml);
    }
    if (writer) writer->Finish({}, accounts);
    quiet.messages.clear();
  }
  std::error_code ec;
  fs::remove_all(folder, ec);
  ReportDatasetList().Clear();
  // bench::PeakRssMB is the peak of the whole process so far, so it can include earlier benchmarks
  // in the same run.
  state.counters["peak_rss_MB"] = bench::PeakRssMB();
  // Unlike ReportsPerIteration, this divides by the number of reports run rather than by the
  // corpus size.
  state.counters["per_report"] = benchmark::Counter(
      reports, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(ReviewRun)
    ->ArgNames({"review", "reports"})
    ->Args({0, 100})
    ->Args({1, 100})
    ->Args({1, 1000})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qr2fr
