// qr2fr batch as an operator runs it: on a terminal with its progress line,
// and stopped by SIGINT or SIGTERM in the middle.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "cli/commands.h"
#include "support/clean_state.h"
#include "support/report_tables.h"
#include "support/temp_folder.h"

namespace qr2fr::cli {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;
using testing_support::ReadBytes;
using testing_support::SampleReport;
using testing_support::SqliteReportTable;
using testing_support::TempFolder;

// The program built by the same build, at a path fixed when the tests are compiled.
const std::string kProgram = std::string(QR2FR_BINARY_DIR) + "/src/qr2fr";

// Builds an execv list: the program path, pointers into the strings of args, then the closing
// null. The args must outlive the returned vector, and the strings must not be changed in between.
std::vector<char*> Argv(std::vector<std::string>& args) {
  std::vector<char*> argv{const_cast<char*>(kProgram.c_str())};
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return argv;
}

// Each test gets its own temporary folder holding an SQLite table of reports, and the qr2fr child
// it starts works on that table.
class BatchProcess : public testing_support::CleanStateTest {
 protected:
  BatchProcess() : dir_("qr2fr-batchproc"), table_(dir_ / "reports.sqlite") {
    // Readers do not wait for the writer, so the rows can be watched.
    table_.Exec("PRAGMA journal_mode=WAL");
  }
  void SetUp() override {
    // Tests that start the program are skipped when it has not been built.
    if (access(kProgram.c_str(), X_OK) != 0) GTEST_SKIP() << "qr2fr is not built";
  }

  // Inserts rows R1000, R1001 and so on, each of form F with the same stored bytes, and returns
  // their names in insertion order.
  std::vector<std::string> Fill(int rows, const std::string& stored) {
    std::vector<std::string> names;
    for (int i = 0; i < rows; ++i) {
      names.push_back("R" + std::to_string(1000 + i));
      table_.Insert({names.back(), "F", stored});
    }
    return names;
  }

  // The child's environment: its own data folder, no password.
  void ChildEnvironment() const {
    // Called only in the forked child after fork, so the test process's own environment is left
    // unchanged.
    setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
    unsetenv("QR2FR_PASSWORD");
  }

  // The child may hold the database while it writes, so a failed read is retried every 10 ms;
  // after about 200 retries (roughly 2 s) the last error is thrown.
  std::string Data(const std::string& report) {
    for (int attempt = 0;; ++attempt) {
      try {
        return table_.Data(report);
      } catch (const std::exception&) {
        if (attempt > 200) throw;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    }
  }

  TempFolder dir_;
  SqliteReportTable table_;
};

TEST_F(BatchProcess, OnATerminalTheProgressLineIsRedrawnInPlaceAndQuietDropsIt) {
  Fill(40, SampleReport("pty"));
  struct Case {
    std::vector<std::string> args;
    bool progress;
  };
  // Both runs use --no-backup; only the run without --quiet may draw progress.
  const Case cases[] = {{{"--no-backup"}, true}, {{"--no-backup", "--quiet"}, false}};
  for (const Case& c : cases) {
    std::vector<std::string> args{"batch", "--server", table_.Server()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    int master = -1;
    winsize size{};
    size.ws_col = 60;
    size.ws_row = 24;
    // forkpty gives the child a 60-by-24 pseudo-terminal as its standard streams, so the program
    // sees a terminal and draws its progress line.
    const pid_t child = forkpty(&master, nullptr, nullptr, &size);
    ASSERT_GE(child, 0);
    if (child == 0) {
      ChildEnvironment();
      // Argv needs mutable strings, and the args loop variable is const, so the child works on a
      // copy.
      std::vector<std::string> copy = args;
      execv(kProgram.c_str(), Argv(copy).data());
      // Reached only if execv failed; _exit leaves the forked copy without running the test
      // process's exit handlers.
      _exit(127);
    }
    std::string screen;
    char buffer[4096];
    // Reads everything the child writes to the terminal until the read fails; EINTR is retried and
    // any other end stops the loop.
    for (;;) {
      const ssize_t n = read(master, buffer, sizeof buffer);
      if (n > 0) {
        screen.append(buffer, static_cast<std::size_t>(n));
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      break;  // EIO once the child has gone
    }
    close(master);
    int status = 0;
    // Reaps the child and gets its exit status after its output has been read to the end.
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), kExitOk) << screen;
    EXPECT_THAT(screen, HasSubstr("Start converting"));
    EXPECT_THAT(screen, HasSubstr("Finished"));
    if (!c.progress) {
      // With --quiet no clear sequence may appear at all.
      EXPECT_THAT(screen, Not(HasSubstr("\033[K")));
      continue;
    }
    EXPECT_THAT(screen, HasSubstr("\r\033[K[0/40] 0 converted, 0 failed  R1000"));
    // Cleared before the log's last line, and at the end.
    EXPECT_THAT(screen, testing::ContainsRegex("\r\033\\[K(\r\n)?Finished"));
    // Every drawing fits the 60 columns, so the cursor never wraps.
    std::size_t at = 0;
    // Each drawing runs from "\033[K[" to the next "\r" or "\n", and at most 59 characters keep
    // the cursor within 60 columns.
    while ((at = screen.find("\033[K[", at)) != std::string::npos) {
      at += 3;
      const std::size_t end = std::min(screen.find_first_of("\r\n", at), screen.size());
      EXPECT_LE(end - at, 59u) << screen.substr(at, end - at);
    }
  }
}

TEST_F(BatchProcess, SigintAndSigtermStopAfterTheCurrentReportWithTheirStatuses) {
  // 300 rows leave the run far from done when the signal arrives after the sixth row.
  constexpr int kRows = 300;
  const std::string stored = SampleReport("stopped", "", 20000);
  const std::vector<std::string> names = Fill(kRows, stored);
  for (const int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal == SIGINT ? "SIGINT" : "SIGTERM");
    const fs::path out = dir_ / "out.txt", err = dir_ / "err.txt", summary = dir_ / "run.json";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // In the child, standard output and standard error go to separate files, so each can be
    // checked on its own.
    if (child == 0) {
      ChildEnvironment();
      const int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(outFd, STDOUT_FILENO);
      dup2(errFd, STDERR_FILENO);
      std::vector<std::string> args{"batch", "--server", table_.Server(), "--summary",
                                    summary.string()};
      execv(kProgram.c_str(), Argv(args).data());
      _exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Waits until the sixth row holds XML, giving up after 60 s, then sends the signal mid-run.
    while (Data(names[5]).substr(0, 5) != "<?xml" && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    kill(child, signal);
    int status = 0;
    waitpid(child, &status, 0);
    // The program handles the signal and exits on its own, rather than being ended by the signal.
    ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal itself";
    // The status is 128 plus the signal number: 130 for SIGINT and 143 for SIGTERM.
    EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
    EXPECT_THAT(ReadBytes(err), HasSubstr(std::string("qr2fr: stopped by ") +
                                          (signal == SIGINT ? "SIGINT" : "SIGTERM") + " after R"));
    // A stopped run prints neither the "Stopped" nor the "Finished" log line on standard output.
    EXPECT_THAT(ReadBytes(out), Not(HasSubstr("Stopped")));
    EXPECT_THAT(ReadBytes(out), Not(HasSubstr("Finished")));

    // Each row is either as it was or wholly converted, and the account
    // says which.
    int converted = 0;
    for (const auto& name : names) {
      const std::string now = Data(name);
      // Rows still holding the stored bytes were not touched; any other row must be a whole
      // document from the XML header to the closing tag.
      if (now == stored) continue;
      ++converted;
      EXPECT_THAT(now, testing::StartsWith("<?xml")) << name;
      EXPECT_THAT(now, testing::EndsWith("</TfrxReport>\r\n")) << name;
    }
    // The wait saw the sixth row converted, and the signal came before all 300 were.
    EXPECT_GE(converted, 6);
    EXPECT_LT(converted, kRows);
    const auto json = nlohmann::json::parse(ReadBytes(summary));
    // The summary accounts for exactly the rows that changed.
    EXPECT_EQ(static_cast<int>(json["reports"].size()), converted);
    const std::string backup = json["backup"];
    // With no --backup given, the originals go under the child's own XDG_DATA_HOME.
    EXPECT_EQ(fs::path(backup).parent_path(), dir_ / "data" / "qr2fr" / "backups");

    // The run's originals put back: the table is as before it.
    std::vector<std::string> restore{"restore", "--backup", backup, "--server", table_.Server()};
    const pid_t restorer = fork();
    // The restore child writes its standard output to /dev/null and takes the backup folder from
    // its arguments.
    if (restorer == 0) {
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, STDOUT_FILENO);
      execv(kProgram.c_str(), Argv(restore).data());
      _exit(127);
    }
    waitpid(restorer, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), kExitOk);
    // Every row is back to the stored bytes, so the second signal's pass starts from the same
    // table as the first.
    for (const auto& name : names) ASSERT_EQ(Data(name), stored) << name;
  }
}

}  // namespace
}  // namespace qr2fr::cli
