// Listing a large report table on PostgreSQL, as "Open dataset" and
// qr2fr list do: 1,000 and 10,000 rows of 100 KB reports. Time and peak
// memory should stay flat from one to the other, and the bytes the server
// sends (counted by a relay between the program and the server) should be a
// small fraction of the table, since sizes and states come from the server:
//
//   eval "$(scripts/pg-test-server.sh start)"
//   build/bench/qr2fr_bench --benchmark_filter=ReportListOnPostgreSQL
//
// Skipped when QR2FR_TEST_PG is unset. Filling the 10,000-row table takes
// about a gigabyte of the server's disk and a minute.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/batch_run.h"
#include "data/ms_connection.h"

namespace {

constexpr int kReportSize = 100 * 1024;

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// The process's peak resident memory since the last reset, in MB.
double PeakSinceResetMB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0;
}
void ResetPeak() {
  // Called at the start of each iteration, so the peak that PeakSinceResetMB reads afterwards
  // belongs to that listing and not to the table fill.
  std::ofstream("/proc/self/clear_refs") << "5";
}

// Relays connections from a port of its own on 127.0.0.1 to the server,
// counting the bytes the server sends.
class CountingRelay {
 public:
  // The zeroed address leaves port 0, so bind takes any free loopback port and getsockname reports
  // which one; the relay thread starts last, after every member it reads is set.
  CountingRelay(std::string host, int port) : host_(std::move(host)), port_(port) {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        listen(listener_, 8) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      throw std::runtime_error("cannot listen for the relay");
    ownPort_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Run(); });
  }
  // Run sees stop_ within one 100 ms poll timeout; the listener is closed only after the join,
  // since Run polls it until then.
  ~CountingRelay() {
    stop_ = true;
    thread_.join();
    close(listener_);
  }
  int Port() const { return ownPort_; }
  long long ServerBytes() const { return serverBytes_; }

 private:
  struct Pair {
    int client;
    int server;
  };

  // Opens a fresh server connection for each accepted client; inet_pton reads host_ as a dotted
  // IPv4 address, with no name lookup. Returns -1 when the connection fails.
  int ConnectToServer() const {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port_));
    inet_pton(AF_INET, host_.c_str(), &address.sin_addr);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      close(fd);
      return -1;
    }
    return fd;
  }

  // Copies what one side has to the other; false once either side closed.
  bool Pump(int from, int to, bool fromServer) {
    // One receive of up to 64 KB per call; zero means the peer closed and a negative value an
    // error, and either one ends the pair.
    char buffer[1 << 16];
    const ssize_t n = recv(from, buffer, sizeof buffer, 0);
    if (n <= 0) return false;
    if (fromServer) serverBytes_ += n;
    // send may take only part of the data, so the loop repeats until all n bytes are passed on;
    // MSG_NOSIGNAL makes a closed peer an error return rather than a signal.
    for (ssize_t sent = 0; sent < n;) {
      const ssize_t m = send(to, buffer + sent, static_cast<std::size_t>(n - sent), MSG_NOSIGNAL);
      if (m <= 0) return false;
      sent += m;
    }
    return true;
  }

  void Run() {
    std::vector<Pair> pairs;
    while (!stop_) {
      // The poll set is rebuilt on each pass: the listener at index 0, then each pair's client and
      // server at 1 + 2i and 2 + 2i.
      std::vector<pollfd> fds{{listener_, POLLIN, 0}};
      for (const Pair& p : pairs) {
        fds.push_back({p.client, POLLIN, 0});
        fds.push_back({p.server, POLLIN, 0});
      }
      if (poll(fds.data(), fds.size(), 100) <= 0) continue;
      if (fds[0].revents & POLLIN) {
        const int client = accept(listener_, nullptr, nullptr);
        const int server = client >= 0 ? ConnectToServer() : -1;
        if (server >= 0)
          pairs.push_back({client, server});
        else if (client >= 0)
          close(client);
      }
      std::vector<Pair> open;
      for (std::size_t i = 0; i < pairs.size(); ++i) {
        const pollfd& c = fds[1 + 2 * i];
        const pollfd& s = fds[2 + 2 * i];
        bool alive = true;
        // Hang-up and error also lead to a receive, so a closed side shows up as recv returning 0
        // or less and the pair is dropped.
        if (c.revents & (POLLIN | POLLHUP | POLLERR))
          alive = Pump(pairs[i].client, pairs[i].server, false);
        if (alive && (s.revents & (POLLIN | POLLHUP | POLLERR)))
          alive = Pump(pairs[i].server, pairs[i].client, true);
        if (alive) {
          open.push_back(pairs[i]);
        } else {
          close(pairs[i].client);
          close(pairs[i].server);
        }
      }
      pairs = std::move(open);
    }
    for (const Pair& p : pairs) {
      close(p.client);
      close(p.server);
    }
  }

  std::string host_;
  int port_;
  int listener_ = -1;
  int ownPort_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<long long> serverBytes_{0};
  std::thread thread_;
};

// A database of its own on the test server holding tQV_Reports with rows
// reports of 100 KB that do not compress; dropped at the end.
class BenchDatabase {
 public:
  // The name joins the process id and the row count, so two processes or two row counts do not
  // share a database.
  explicit BenchDatabase(int rows)
      : name_("qr2fr_bench_" + std::to_string(getpid()) + "_" + std::to_string(rows)) {
    qr2fr::EnsureCoreApplication();
    // Creating and dropping go through the postgres database, since PostgreSQL cannot drop a
    // database while connected to it; a leftover database of the same name is dropped first.
    Admin("postgres", [&](QSqlDatabase& db) {
      QSqlQuery(db).exec(QString::fromStdString("DROP DATABASE IF EXISTS " + name_));
      QSqlQuery create(db);
      if (!create.exec(QString::fromStdString("CREATE DATABASE " + name_)))
        throw std::runtime_error(create.lastError().text().toStdString());
    });
    Admin(name_, [&](QSqlDatabase& db) {
      QSqlQuery query(db);
      query.exec(
          "CREATE TABLE tQV_Reports (acReport varchar(60) PRIMARY KEY, acFormName varchar(60), "
          "acReportData bytea)");
      std::mt19937 random(7);
      QByteArray report(kReportSize, '\0');
      for (char& c : report) c = static_cast<char>(random());
      db.transaction();
      query.prepare("INSERT INTO tQV_Reports VALUES (?, ?, ?)");
      for (int i = 0; i < rows; ++i) {
        // Only the first 8 bytes change per row. That is enough to make each value differ while
        // one buffer, filled from the same seed on every run, is reused.
        for (int k = 0; k < 8; ++k) report[k] = static_cast<char>(random());
        query.addBindValue(QStringLiteral("Report%1").arg(i, 6, 10, QLatin1Char('0')));
        query.addBindValue(QStringLiteral("Form%1").arg(i % 50));
        query.addBindValue(report);
        if (!query.exec()) throw std::runtime_error(query.lastError().text().toStdString());
      }
      db.commit();
    });
  }
  // Admin throws when the server cannot be reached; the catch keeps that exception from leaving
  // the destructor.
  ~BenchDatabase() {
    try {
      Admin("postgres", [&](QSqlDatabase& db) {
        QSqlQuery(db).exec(QString::fromStdString("DROP DATABASE IF EXISTS " + name_));
      });
    } catch (const std::exception&) {
      // The server is gone; nothing to drop.
    }
  }
  const std::string& Name() const { return name_; }

  static std::string host;
  static int port;

 private:
  // Opens a connection named after the database, passes it to use, then removes it. The
  // QSqlDatabase handle lives in the inner block so it is gone before removeDatabase runs, as Qt
  // expects. Throws when the connection does not open.
  template <class Use>
  void Admin(const std::string& database, Use use) {
    const QString connection = QString::fromStdString("bench-admin-" + database);
    {
      QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", connection);
      db.setHostName(QString::fromStdString(host));
      db.setPort(port);
      db.setUserName(QString::fromStdString(Env("QR2FR_TEST_PG_USER")));
      db.setPassword(QString::fromStdString(Env("QR2FR_TEST_PG_PASSWORD")));
      db.setDatabaseName(QString::fromStdString(database));
      if (!db.open()) throw std::runtime_error(db.lastError().text().toStdString());
      use(db);
    }
    QSqlDatabase::removeDatabase(connection);
  }

  std::string name_;
};
std::string BenchDatabase::host;
int BenchDatabase::port = 5432;

void ReportListOnPostgreSQL(benchmark::State& state) {
  const std::string url = Env("QR2FR_TEST_PG");
  if (url.empty()) {
    state.SkipWithError("QR2FR_TEST_PG is unset (eval \"$(scripts/pg-test-server.sh start)\")");
    return;
  }
  const std::string hostPort = url.substr(url.find("//") + 2);
  BenchDatabase::host = hostPort.substr(0, hostPort.rfind(':'));
  BenchDatabase::port = std::stoi(hostPort.substr(hostPort.rfind(':') + 1));
  const int rows = static_cast<int>(state.range(0));
  const BenchDatabase database(rows);
  // The table fill connects straight to the server; only the runs below go through the relay, so
  // ServerBytes counts listing traffic alone.
  CountingRelay relay(BenchDatabase::host, BenchDatabase::port);

  long long listed = 0;
  double peak = 0;
  for (auto _ : state) {
    ResetPeak();
    qr2fr::TBatchRun run;
    run.login = {Env("QR2FR_TEST_PG_USER"), Env("QR2FR_TEST_PG_PASSWORD"),
                 "postgresql://127.0.0.1:" + std::to_string(relay.Port()), database.Name(), false};
    run.OnRow = [&](const qr2fr::ListRow& row) { listed += row.dataSize > 0 ? 1 : 0; };
    if (!run.ShowReportList()) throw std::runtime_error("the list did not open");
    run.ReadListRows();
    peak = std::max(peak, PeakSinceResetMB());
  }
  const double tableMB = static_cast<double>(rows) * kReportSize / (1024.0 * 1024.0);
  // Relay bytes add up over all iterations, hence the division. For 1,000 rows the table is 1000 ×
  // 102,400 bytes, about 97.7 MB.
  const double serverMB =
      static_cast<double>(relay.ServerBytes()) / state.iterations() / (1024.0 * 1024.0);
  state.counters["rows"] = static_cast<double>(listed) / state.iterations();
  state.counters["table_MB"] = tableMB;
  state.counters["server_sent_MB"] = serverMB;
  state.counters["sent_of_table_pct"] = 100.0 * serverMB / tableMB;
  state.counters["peak_rss_MB"] = peak;
}
BENCHMARK(ReportListOnPostgreSQL)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
