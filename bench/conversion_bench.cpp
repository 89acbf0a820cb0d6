// Throughput of the conversion road on synthetic reports of growing size:
// loading the stored report, the whole conversion, and the XML both ways.
// The "per_object" counter is the time per object; it should stay flat from
// 1,000 objects to 100,000.
#include <benchmark/benchmark.h>

#include <string>

#include "base/messages.h"
#include "engine/report_conversion.h"
#include "frmodel/fr_report.h"
#include "frmodel/report_xml.h"
#include "qrmodel/report_holder.h"
#include "synthetic_report.h"

namespace qr2fr {
namespace {

void CountObjects(benchmark::State& state, std::size_t bytes) {
  state.counters["per_object"] = benchmark::Counter(
      static_cast<double>(state.range(0)),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMillisecond);
  for (const int objects : {10, 100, 1000, 10000, 100000}) b->Arg(objects);
}

void BM_LoadStoredReport(benchmark::State& state) {
  const std::string stored = bench::SyntheticReport(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    qr::ReportHolder holder;
    benchmark::DoNotOptimize(holder.Load(stored));
  }
  CountObjects(state, stored.size());
}
BENCHMARK(BM_LoadStoredReport)->Apply(Sizes);

void BM_ConvertStoredReport(benchmark::State& state) {
  const std::string stored = bench::SyntheticReport(static_cast<int>(state.range(0)));
  CapturedMessages quiet;
  for (auto _ : state) benchmark::DoNotOptimize(ConvertStoredReport(stored, {}, {}));
  CountObjects(state, stored.size());
}
BENCHMARK(BM_ConvertStoredReport)->Apply(Sizes);

void BM_WriteAndReadXml(benchmark::State& state) {
  CapturedMessages quiet;
  const std::string xml =
      ConvertStoredReport(bench::SyntheticReport(static_cast<int>(state.range(0))), {}, {});
  for (auto _ : state) {
    TfrxReport report;
    LoadReportFromXml(report, xml);
    benchmark::DoNotOptimize(SaveReportToXml(report));
  }
  CountObjects(state, xml.size());
}
BENCHMARK(BM_WriteAndReadXml)->Apply(Sizes);

}  // namespace
}  // namespace qr2fr
