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

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/batch_run.h"
#include "base/application.h"
#include "base/messages.h"
#include "data/kv_database.h"
#include "data/kv_datasource.h"
#include "data/ms_connection.h"
#include "engine/report_conversion.h"
#include "runtime/report_dataset_list.h"

namespace {

namespace fs = std::filesystem;

double PeakRssMB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The corpus reports that convert, as stored reports; the samples of
// examples/ when the corpus or its encoder is not there.
const std::vector<std::string>& StoredReports() {
  static const std::vector<std::string> reports = [] {
    std::vector<std::string> found;
    const fs::path shared = fs::path(QR2FR_SOURCE_DIR) / ".." / "shared";
    const fs::path corpus = shared / "corpus" / "quickreport-dfm";
    const fs::path tool = shared / "tools" / "dfm2qrstream";
    const fs::path work =
        fs::temp_directory_path() / ("qr2fr-bench-corpus-" + std::to_string(getpid()));
    fs::create_directories(work);
    qr2fr::CapturedMessages quiet;
    std::error_code ec;
    if (fs::is_directory(corpus, ec) && fs::exists(tool, ec)) {
      std::vector<fs::path> files;
      for (const auto& entry : fs::directory_iterator(corpus))
        if (entry.path().extension() == ".dfm") files.push_back(entry.path());
      std::sort(files.begin(), files.end());
      for (const auto& file : files) {
        const fs::path stored = work / (file.stem().string() + ".qrs");
        const std::string command =
            "'" + tool.string() + "' '" + file.string() + "' '" + stored.string() + "' 2>/dev/null";
        if (std::system(command.c_str()) != 0) continue;
        std::string bytes = ReadAll(stored);
        try {
          qr2fr::ConvertStoredReport(bytes, {}, [](const std::string&, const std::string&) {});
        } catch (const std::exception&) {
          continue;  // only reports the batch would write back
        }
        found.push_back(std::move(bytes));
      }
    }
    fs::remove_all(work, ec);
    if (found.empty())
      for (const char* name : {"invoice", "orders-landscape", "shapes-richtext", "labels-inches"}) {
        std::string bytes = ReadAll(fs::path(QR2FR_SOURCE_DIR) / "build" / "examples" /
                                    (std::string(name) + ".qrs"));
        if (!bytes.empty()) found.push_back(std::move(bytes));
      }
    if (found.empty()) throw std::runtime_error("no stored reports to run on");
    qr2fr::ReportDatasetList().Clear();
    return found;
  }();
  return reports;
}

// A fresh table of `rows` rows, the stored reports repeated.
fs::path MakeReportTable(int rows) {
  const fs::path file =
      fs::temp_directory_path() /
      ("qr2fr-bench-batch-" + std::to_string(getpid()) + "-" + std::to_string(rows) + ".sqlite");
  fs::remove(file);
  qr2fr::EnsureCoreApplication();
  const auto& reports = StoredReports();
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
  state.counters["peak_rss_MB"] = PeakRssMB();
}
BENCHMARK(BatchRun)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

void ConvertInMemory(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  const auto& reports = StoredReports();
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
