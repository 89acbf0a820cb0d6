// Throughput of the conversion road on synthetic reports of growing size:
// loading the stored report, the whole conversion, and the XML both ways.
#include <benchmark/benchmark.h>

#include <string>

#include "base/messages.h"
#include "engine/report_conversion.h"
#include "frmodel/fr_report.h"
#include "frmodel/report_xml.h"
#include "qrmodel/report_holder.h"
#include "qrmodel/stored_report_writer.h"
#include "stream/component_text.h"

namespace qr2fr {
namespace {

// A report of `bands` detail bands, each with a label, a data-bound text and
// an expression.
std::string SyntheticReport(int bands) {
  std::string text;
  for (int b = 0; b < bands; ++b) {
    const std::string n = std::to_string(b);
    text +=
        "object Band" + n + ": TQRDesignBand\n  Left = 38\n  Top = " + std::to_string(40 + b * 20) +
        "\n  Width = 718\n  Height = 20\n  BandType = rbDetail\n"
        "  Size.Values = (52.9166666666667 1899.70833333333)\n"
        "  object Label" +
        n +
        ": TQRDesignLabel\n    Left = 4\n    Top = 2\n    Width = 80\n"
        "    Height = 17\n    Caption = 'Customer:'\n  end\n"
        "  object Text" +
        n +
        ": TQRDesignDBText\n    Left = 90\n    Top = 2\n    Width = 200\n"
        "    Height = 17\n    DataSet = FormA.qData\n    DataField = 'NAME'\n  end\n"
        "  object Expr" +
        n +
        ": TQRDesignExpr\n    Left = 300\n    Top = 2\n    Width = 120\n"
        "    Height = 17\n    Expression = 'SUM(qData.PRICE * qData.QTY)'\n    Mask = '#,##0.00'\n"
        "  end\nend\n";
  }
  qr::ReportSettings settings;
  settings.title = "Synthetic";
  return qr::StoredReportWriter()
      .Settings(settings)
      .Components(stream::ParseComponentTexts(text))
      .Take();
}

void BM_LoadStoredReport(benchmark::State& state) {
  const std::string stored = SyntheticReport(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    qr::ReportHolder holder;
    benchmark::DoNotOptimize(holder.Load(stored));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(stored.size()));
}
BENCHMARK(BM_LoadStoredReport)->Arg(10)->Arg(100)->Arg(1000);

void BM_ConvertStoredReport(benchmark::State& state) {
  const std::string stored = SyntheticReport(static_cast<int>(state.range(0)));
  CapturedMessages quiet;
  for (auto _ : state) benchmark::DoNotOptimize(ConvertStoredReport(stored, {}, {}));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(stored.size()));
}
BENCHMARK(BM_ConvertStoredReport)->Arg(10)->Arg(100)->Arg(1000);

void BM_WriteAndReadXml(benchmark::State& state) {
  const std::string xml =
      ConvertStoredReport(SyntheticReport(static_cast<int>(state.range(0))), {}, {});
  for (auto _ : state) {
    TfrxReport report;
    LoadReportFromXml(report, xml);
    benchmark::DoNotOptimize(SaveReportToXml(report));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(xml.size()));
}
BENCHMARK(BM_WriteAndReadXml)->Arg(10)->Arg(100)->Arg(1000);

}  // namespace
}  // namespace qr2fr
