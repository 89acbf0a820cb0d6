// Walking the report table: every row's report is read, as the batch run
// does. Peak memory must not grow with the number of rows, because binary
// values are read only when a row asks for them:
//
//   build/bench/qr2fr_bench --benchmark_filter=ReportTableWalk
//
// compares peak_rss_MB of the walks over 1,000 and 10,000 rows of 100 KB
// reports (the 10,000-row file takes about 1 GB in the temporary folder).
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "data/kv_database.h"
#include "data/kv_datasource.h"
#include "data/ms_connection.h"

namespace {

namespace fs = std::filesystem;

constexpr int kReportSize = 100 * 1024;

double PeakRssMB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

fs::path MakeReportTable(int rows) {
  const fs::path file = fs::temp_directory_path() / ("qr2fr-bench-" + std::to_string(getpid()) +
                                                     "-" + std::to_string(rows) + ".sqlite");
  fs::remove(file);
  qr2fr::EnsureCoreApplication();
  {
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "bench-maker");
    db.setDatabaseName(QString::fromStdString(file.string()));
    if (!db.open()) throw std::runtime_error(db.lastError().text().toStdString());
    QSqlQuery query(db);
    query.exec(
        "CREATE TABLE tQV_Reports (acReport varchar(60) PRIMARY KEY, acFormName varchar(60), "
        "acReportData BLOB)");
    db.transaction();
    QByteArray report(kReportSize, 'x');
    query.prepare("INSERT INTO tQV_Reports VALUES (?, ?, ?)");
    for (int i = 0; i < rows; ++i) {
      report[i % kReportSize] = static_cast<char>(i);
      query.addBindValue(QStringLiteral("Report%1").arg(i, 6, 10, QLatin1Char('0')));
      query.addBindValue(QStringLiteral("Form%1").arg(i % 50));
      query.addBindValue(report);
      if (!query.exec()) throw std::runtime_error(query.lastError().text().toStdString());
    }
    db.commit();
  }
  QSqlDatabase::removeDatabase("bench-maker");
  return file;
}

void ReportTableWalk(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  const fs::path file = MakeReportTable(rows);
  const double before = PeakRssMB();
  std::int64_t bytes = 0;
  for (auto _ : state) {
    qr2fr::TComponent owner;
    auto& db = owner.Create<qr2fr::TkvDatabase>();
    db.Server = "sqlite:" + file.string();
    auto& source = owner.Create<qr2fr::TkvDataSource>();
    source.Database = &db;
    source.DatasetOpen("select t.* from tQV_Reports t order by t.acReport");
    for (; !source.DatasetEof(); source.DatasetNext())
      bytes +=
          static_cast<std::int64_t>(source.DatasetFieldByName("acReportData")->AsBytes().size());
  }
  state.SetBytesProcessed(bytes);
  state.counters["peak_rss_MB"] = PeakRssMB();
  state.counters["rss_growth_MB"] = PeakRssMB() - before;
  fs::remove(file);
}
BENCHMARK(ReportTableWalk)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
