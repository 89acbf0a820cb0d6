// The batch run over a report table of the corpus reports repeated, beside
// the two parts it is made of: converting the same reports in memory, and
// reading and rewriting the same blobs through the same driver without
// converting. The batch should take at most 1.2 times the sum of the two,
// and its peak memory over 10,000 rows stay within a few megabytes of its
// peak over 1,000:
//
//   build/bench/qr2fr_bench --benchmark_filter='Batch|InMemory|Rewrite'
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/batch_run.h"
#include "base/application.h"
#include "base/messages.h"
#include "bench_support.h"
#include "data/kv_database.h"
#include "data/kv_datasource.h"
#include "data/ms_connection.h"
#include "engine/report_conversion.h"
#include "runtime/report_dataset_list.h"

namespace {

namespace fs = std::filesystem;

// A fresh table of `rows` rows, the stored reports repeated.
fs::path MakeReportTable(int rows) {
  const fs::path file =
      fs::temp_directory_path() /
      ("qr2fr-bench-batch-" + std::to_string(getpid()) + "-" + std::to_string(rows) + ".sqlite");
  fs::remove(file);
  qr2fr::EnsureCoreApplication();
  const auto& reports = qr2fr::bench::CorpusReports();
  {
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "bench-batch-maker");
    db.setDatabaseName(QString::fromStdString(file.string()));
    if (!db.open()) throw std::runtime_error(db.lastError().text().toStdString());
    QSqlQuery query(db);
    query.exec(
        "CREATE TABLE tQV_Reports (acReport varchar(60) PRIMARY KEY, acFormName varchar(60), "
        "acReportData BLOB)");
    db.transaction();
    query.prepare("INSERT INTO tQV_Reports VALUES (?, ?, ?)");
    for (int i = 0; i < rows; ++i) {
      query.addBindValue(QStringLiteral("Report%1").arg(i, 6, 10, QLatin1Char('0')));
      query.addBindValue(QStringLiteral("FORM%1").arg(i % 50));
      query.addBindValue(QByteArray::fromStdString(reports[std::size_t(i) % reports.size()]));
      if (!query.exec()) throw std::runtime_error(query.lastError().text().toStdString());
    }
    db.commit();
  }
  QSqlDatabase::removeDatabase("bench-batch-maker");
  return file;
}

void BatchRun(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  qr2fr::CapturedMessages quiet;
  int converted = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path file = MakeReportTable(rows);
    state.ResumeTiming();
    {
      qr2fr::TBatchRun run;
      run.login.server = "sqlite:" + file.string();
      converted = run.ConvertReports().converted;
    }
    state.PauseTiming();
    fs::remove(file);
    quiet.messages.clear();
    state.ResumeTiming();
  }
  state.counters["converted"] = converted;
  state.counters["peak_rss_MB"] = qr2fr::bench::PeakRssMB();
}
BENCHMARK(BatchRun)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

void ConvertInMemory(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  const auto& reports = qr2fr::bench::CorpusReports();
  qr2fr::CapturedMessages quiet;
  for (auto _ : state) {
    qr2fr::TComponent& owner = qr2fr::Application().Create<qr2fr::TComponent>();
    for (int i = 0; i < rows; ++i)
      benchmark::DoNotOptimize(
          qr2fr::ConvertStoredReport(reports[std::size_t(i) % reports.size()], {},
                                     [](const std::string&, const std::string&) {}));
    qr2fr::Application().Free(owner);
    quiet.messages.clear();
  }
}
BENCHMARK(ConvertInMemory)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);

// Reads every row's report and writes it back, as the batch does, without
// converting it.
void RewriteBlobs(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path file = MakeReportTable(rows);
    state.ResumeTiming();
    {
      qr2fr::TComponent owner;
      auto& db = owner.Create<qr2fr::TkvDatabase>();
      db.Server = "sqlite:" + file.string();
      auto& source = owner.Create<qr2fr::TkvDataSource>();
      source.Database = &db;
      source.DatasetOpen("select  t.* from tQV_Reports t order by t.acReport");
      for (; !source.DatasetEof(); source.DatasetNext()) {
        std::string bytes = source.DatasetFieldByName("acReportData")->AsBytes();
        bytes.insert(0, "<?xml");  // a different value, so that the row is written
        source.Edit();
        source.DatasetFieldByName("acReportData")->SetAsBytes(bytes);
        source.DatasetPost();
      }
    }
    state.PauseTiming();
    fs::remove(file);
    state.ResumeTiming();
  }
}
BENCHMARK(RewriteBlobs)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
