// qr2fr list, batch and restore over a real SQLite table, and a batch run
// killed in the middle.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QGuiApplication>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/version.h"
#include "cli_runner.h"
#include "engine/field_table.h"
#include "qrmodel/references.h"
#include "qrmodel/stored_report_writer.h"
#include "runtime/report_dataset_list.h"
#include "stream/component_text.h"
#include "support/clean_state.h"
#include "support/data_home.h"
#include "support/report_tables.h"
#include "support/temp_folder.h"

namespace qr2fr::cli {
namespace {

using testing::HasSubstr;
using testing_support::SampleReport;
using testing_support::SqliteReportTable;
using testing_support::TempFolder;
namespace fs = std::filesystem;

// The render command of the same test program draws with Qt's GUI, which
// needs the application object to be a GUI one from the start.
bool EnsureGuiApplication() {
  // Creates a QGuiApplication once, kept in statics so that it and the argc it refers to last
  // until the program ends. If an application object already exists, it is left alone.
  if (!QCoreApplication::instance()) {
    static int argc = 1;
    static char name[] = "test_cli";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
  }
  return true;
}

// Each test gets a temporary folder with an SQLite table and its own data home; the members are
// built in the order they are declared.
class DatabaseCommands : public testing_support::CleanStateTest {
 protected:
  DatabaseCommands()
      : dir_("qr2fr-dbcli"), table_(dir_ / "reports.sqlite"), dataHome_(dir_ / "data") {
    // No run in these tests sees a password from the environment.
    unsetenv("QR2FR_PASSWORD");
  }
  // Where a batch run without --backup keeps its originals, under the data home the fixture sets.
  fs::path BackupRoot() const { return dir_ / "data" / "qr2fr" / "backups"; }

  std::string Server() const { return table_.Server(); }

  // Declared first, so the GUI application exists before any other member is built or any command
  // runs.
  bool gui_ = EnsureGuiApplication();
  TempFolder dir_;
  SqliteReportTable table_;
  // Runs keep their originals under the test's own data folder, and so do
  // the programs it starts.
  testing_support::ScopedDataHome dataHome_;
};

// Checks that list shows each row's name, form, size in bytes and state.
TEST_F(DatabaseCommands, ListShowsEachReportWithFormSizeAndState) {
  table_.Insert({"Invoice", "INVOICE", SampleReport("x")});
  // "<?xml x" is 7 bytes and starts like a converted document, so list shows it as converted with
  // size 7.
  table_.Insert({"Done", "ORDERS", "<?xml x"});
  table_.Insert({"Blank", "ORDERS", ""});
  const RunResult text = RunCli({"list", "--server", Server()});
  EXPECT_EQ(text.status, kExitOk) << text.err;
  EXPECT_THAT(text.out, testing::ContainsRegex("Done +ORDERS +7  converted"));
  EXPECT_THAT(text.out, testing::ContainsRegex("Blank +ORDERS +0  empty"));
  EXPECT_THAT(text.out, testing::ContainsRegex("Invoice +INVOICE +[0-9]+  stored"));
  EXPECT_THAT(text.out, HasSubstr("3 reports"));
  // --count 1 limits the listing to one row, here Blank, so Invoice is absent from the JSON.
  const RunResult json = RunCli({"list", "--server", Server(), "--count", "1", "--json"});
  EXPECT_EQ(json.status, kExitOk);
  EXPECT_THAT(json.out, HasSubstr(R"("report": "Blank")"));
  EXPECT_THAT(json.out, testing::Not(HasSubstr("Invoice")));
}

TEST_F(DatabaseCommands, BatchPrintsTheLogAndASecondRunConvertsNothing) {
  table_.Insert({"A", "F", SampleReport("a")});
  table_.Insert({"B", "F", SampleReport("b")});
  // With no --verbose the log holds only its first and last lines when everything converts.
  const RunResult first = RunCli({"batch", "--server", Server()});
  EXPECT_EQ(first.status, kExitOk) << first.err;
  EXPECT_EQ(first.out, "Start converting\nFinished\n");
  EXPECT_EQ(table_.Data("B").substr(0, 5), "<?xml");
  const RunResult second = RunCli({"batch", "--server", Server()});
  // The second run finds both rows already converted and logs a line for each.
  EXPECT_EQ(second.out, "Start converting\nA allready converted\nB allready converted\nFinished\n");
}

TEST_F(DatabaseCommands, VerboseNamesEveryRowOnce) {
  table_.Insert({"A", "F", SampleReport("a")});
  table_.Insert({"B", "F", "<?xml done"});
  table_.Insert({"C", "F", ""});
  table_.Insert({"D", "F", "junk"});
  // One row of each kind, with the originals not kept.
  const RunResult r = RunCli({"batch", "--server", Server(), "--verbose", "--no-backup"});
  EXPECT_EQ(r.status, kExitOk) << r.err;
  // The already converted row shows only the run's own log line, while the junk row shows the
  // run's error and then the verbose outcome.
  EXPECT_THAT(r.out, testing::MatchesRegex("Start converting\n"
                                           "A: converted \\([0-9]+ -> [0-9]+ bytes\\)\n"
                                           "B allready converted\n"
                                           "C: empty\n"
                                           "D: Error in reportfile\n"
                                           "D: not converted: [^\n]+\n"
                                           "Finished\n"));
}

TEST_F(DatabaseCommands, WrongUsageAndFailures) {
  table_.Insert({"A", "F", SampleReport("a")});
  // B is written so that its conversion fails, which ends a run without --keep-going.
  table_.Insert({"B", "F", SampleReport("b", "db.qData")});
  table_.Insert({"C", "F", SampleReport("c")});
  EXPECT_EQ(RunCli({"batch"}).status, kExitUsage);
  // -o is refused for a batch run without --dry-run (the settings test below pairs them).
  EXPECT_EQ(RunCli({"batch", "--server", Server(), "-o", dir_.path().string()}).status, kExitUsage);
  // A password given on the command line is a usage error.
  EXPECT_EQ(RunCli({"batch", "--server", Server(), "--password", "x"}).status, kExitUsage);
  const RunResult missing =
      RunCli({"batch", "--server", "sqlite:" + (dir_ / "none.sqlite").string()});
  // A server file that does not exist fails the command and is named in the message.
  EXPECT_EQ(missing.status, kExitFailed);
  EXPECT_THAT(missing.err, HasSubstr("none.sqlite"));

  // Without --keep-going the run stops at B: A is already converted, C is left as stored, and no
  // Finished line is printed.
  const RunResult failed = RunCli({"batch", "--server", Server()});
  EXPECT_EQ(failed.status, kExitFailed);
  EXPECT_THAT(failed.err, HasSubstr("qr2fr: B: "));
  EXPECT_THAT(failed.out, testing::Not(HasSubstr("Finished")));
  EXPECT_EQ(table_.Data("A").substr(0, 5), "<?xml");
  EXPECT_NE(table_.Data("C").substr(0, 5), "<?xml");

  // --keep-going goes past B: A now counts as already converted, C is converted and B is the one
  // failure.
  const RunResult going = RunCli({"batch", "--server", Server(), "--keep-going"});
  EXPECT_EQ(going.status, kExitFailed);
  EXPECT_THAT(going.err, HasSubstr("qr2fr: 1 converted, 1 already converted, 0 empty, "
                                   "0 not converted, 1 failed"));
  // C converted here shows that the run went on after B.
  EXPECT_EQ(table_.Data("C").substr(0, 5), "<?xml");
}

TEST_F(DatabaseCommands, BatchEndsWithASummaryLineAndWritesTheAccount) {
  table_.Insert({"A", "INVOICE", SampleReport("a")});
  table_.Insert({"B", "F", "<?xml done"});
  table_.Insert({"C", "F", ""});
  table_.Insert({"D", "F", "junk"});
  // E holds a chart inside a detail band, with a nested chart inside it; the expected summary
  // lists both as left out.
  table_.Insert({"E", "ORDERS",
                 qr::StoredReportWriter()
                     .Settings({})
                     .Components(stream::ParseComponentTexts(
                         "object Detail: TQRDesignBand\n  BandType = rbDetail\n"
                         "  object Chart1: TQRChart\n    object DB1: TQRDBChart\n"
                         "    end\n  end\nend\n"))
                     .Take()});
  const std::string summary = (dir_ / "run.json").string();
  const RunResult r = RunCli({"batch", "--server", Server(), "--summary", summary});
  EXPECT_EQ(r.status, kExitOk) << r.err;
  // Rows left not converted and objects left out still end with kExitOk; the summary line names
  // each left-out class with its count.
  EXPECT_THAT(r.err, testing::EndsWith("qr2fr: 2 converted, 1 already converted, 1 empty, "
                                       "1 not converted; 2 objects left out (TQRChart 1, "
                                       "TQRDBChart 1)\n"));
  const auto json = nlohmann::json::parse(testing_support::ReadBytes(summary));
  EXPECT_EQ(json["command"], "batch");
  ASSERT_EQ(json["reports"].size(), 5u);
  std::vector<std::string> outcomes;
  for (const auto& report : json["reports"]) outcomes.push_back(report["outcome"]);
  EXPECT_THAT(outcomes, testing::ElementsAre("converted", "already-converted", "empty",
                                             "not-converted", "converted"));
  const auto& e = json["reports"][4];
  EXPECT_EQ(e["name"], "E");
  EXPECT_EQ(e["form"], "ORDERS");
  EXPECT_EQ(e["leftOut"][0]["class"], "TQRChart");
  EXPECT_EQ(e["leftOut"][0]["parent"], "Detail");
  // The nested chart is left out because the object holding it was.
  EXPECT_EQ(e["leftOut"][1]["reason"], "inside-left-out-object");
  EXPECT_EQ(e["messages"][0], "Unknown object type: TQRChart (Chart1)");
  EXPECT_GT(e["sizeAfter"].get<int>(), 0);
}

// A failed row ends the run, yet the summary file and line still count the rows done so far.
TEST_F(DatabaseCommands, ARunEndedByAnErrorStillAccountsForIt) {
  table_.Insert({"A", "F", SampleReport("a")});
  table_.Insert({"B", "F", SampleReport("b", "db.qData")});
  const std::string summary = (dir_ / "run.json").string();
  const RunResult r = RunCli({"batch", "--server", Server(), "--summary", summary});
  EXPECT_EQ(r.status, kExitFailed);
  EXPECT_THAT(r.err, HasSubstr("1 converted, 0 already converted, 0 empty, 0 not converted, "
                               "1 failed; no objects left out"));
  const auto json = nlohmann::json::parse(testing_support::ReadBytes(summary));
  ASSERT_EQ(json["reports"].size(), 2u);
  EXPECT_EQ(json["reports"][1]["outcome"], "failed");
  // The failed row's account carries a non-empty detail.
  EXPECT_FALSE(json["reports"][1]["detail"].get<std::string>().empty());
}

TEST_F(DatabaseCommands, SettingsFileGivesTheLoginAndDryRunWritesFiles) {
  table_.Insert({"A/1", "F", SampleReport("a")});
  // The settings file gives the server, so no --server is passed.
  testing_support::WriteBytes(dir_ / "settings.ini",
                              "[DATABASE]\nSERVER=" + Server() + "\n[COMMON]\nFONT_NAME=Arial\n");
  const RunResult dry = RunCli({"batch", "--settings", (dir_ / "settings.ini").string(),
                                "--dry-run", "-o", (dir_ / "out").string()});
  EXPECT_EQ(dry.status, kExitOk) << dry.err;
  // A dry run leaves the table as it was.
  EXPECT_NE(table_.Data("A/1").substr(0, 5), "<?xml");
  // The "/" in the report name becomes "_" in the output file name.
  EXPECT_THAT(testing_support::ReadBytes(dir_ / "out" / "A_1.fr3"), HasSubstr("<TfrxReport"));
}

// Runs a program with its output and errors together; the exit status in *status.
std::string RunProgram(const std::string& command, int* status) {
  std::string out;
  // Standard error joins standard output in the same pipe.
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  while (const std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  const int wait = pclose(pipe);
  *status = WIFEXITED(wait) ? WEXITSTATUS(wait) : -1;
  return out;
}

// --settings without a value means the settings.ini beside the program. The built program is
// copied into its own folder, and run with HOME inside the test folder and XDG_CONFIG_HOME
// removed.
TEST_F(DatabaseCommands, SettingsWithoutAFileAreTheDesktopProgramsBesideTheProgram) {
  const fs::path built = fs::path(QR2FR_BINARY_DIR) / "src" / "qr2fr";
  if (access(built.c_str(), X_OK) != 0) GTEST_SKIP() << "qr2fr is not built";
  table_.Insert({"A", "F", SampleReport("a")});
  // A copy of the program in a folder of its own, where it may write.
  fs::create_directory(dir_ / "bin");
  const fs::path program = dir_ / "bin" / "qr2fr";
  fs::copy_file(built, program);
  // --settings is the last argument with no value after it; the last case below appends one.
  const std::string list = "env -u XDG_CONFIG_HOME HOME='" + (dir_ / "home").string() + "' '" +
                           program.string() + "' list --settings";
  int status = 0;
  std::string out = RunProgram(list, &status);
  // With no file beside the program the command is a usage error naming the path it looked for.
  EXPECT_EQ(status, kExitUsage) << out;
  EXPECT_THAT(out, HasSubstr((dir_ / "bin" / "settings.ini").string() + " does not exist"));
  testing_support::WriteBytes(dir_ / "bin" / "settings.ini", "[DATABASE]\nUSERNAME=x\n");
  out = RunProgram(list, &status);
  EXPECT_EQ(status, kExitUsage) << out;
  // A file without a SERVER entry is also a usage error.
  EXPECT_THAT(out, HasSubstr((dir_ / "bin" / "settings.ini").string() + " holds no SERVER"));
  testing_support::WriteBytes(dir_ / "bin" / "settings.ini",
                              "[DATABASE]\nSERVER=" + Server() + "\n");
  out = RunProgram(list, &status);
  EXPECT_EQ(status, kExitOk) << out;
  // With a SERVER entry, the list finds the one row.
  EXPECT_THAT(out, HasSubstr("1 reports"));
  // A file named after the option still wins.
  out = RunProgram(list + " '" + (dir_ / "missing.ini").string() + "'", &status);
  EXPECT_EQ(status, kExitUsage) << out;
  EXPECT_THAT(out, HasSubstr("missing.ini does not exist"));
}

TEST(CommandLine, VersionComesFromTheBuild) {
  const RunResult r = RunCli({"--version"});
  EXPECT_EQ(r.status, kExitOk);
  // The version printed is the one compiled into the build.
  EXPECT_EQ(r.out, std::string("qr2fr ") + kVersion + "\n");
}

TEST_F(DatabaseCommands, RestoreAfterBatchBackupGivesBackEveryByte) {
  // A is made larger than B; both must come back exactly.
  const std::string a = SampleReport("a", "", 3000), b = SampleReport("b");
  table_.Insert({"A", "F", a});
  table_.Insert({"B", "F", b});
  const std::string backup = (dir_ / "backup").string();
  // --backup names the folder for the originals.
  const RunResult run = RunCli({"batch", "--server", Server(), "--backup", backup});
  ASSERT_EQ(run.status, kExitOk) << run.err;
  // --last would not find a folder given by --backup.
  EXPECT_THAT(run.err, HasSubstr("(qr2fr restore --backup '" + backup + "' puts them back)"));
  const RunResult dry = RunCli({"restore", "--server", Server(), "--backup", backup, "--dry-run"});
  // A dry restore names what it would put back and changes nothing.
  EXPECT_THAT(dry.out, HasSubstr("A: would be restored"));
  EXPECT_EQ(table_.Data("A").substr(0, 5), "<?xml");
  const RunResult restored = RunCli({"restore", "--server", Server(), "--backup", backup});
  EXPECT_EQ(restored.status, kExitOk) << restored.err;
  EXPECT_EQ(table_.Data("A"), a);
  EXPECT_EQ(table_.Data("B"), b);
}

TEST_F(DatabaseCommands, OriginalsAreKeptByDefaultAndTheLastRunIsRestored) {
  const std::string a = SampleReport("a", "", 3000);
  table_.Insert({"A", "F", a});
  table_.Insert({"Done", "F", "<?xml done"});
  const std::string summary = (dir_ / "run.json").string();
  // With no backup option, originals are kept by default.
  const RunResult run = RunCli({"batch", "--server", Server(), "--summary", summary});
  ASSERT_EQ(run.status, kExitOk) << run.err;
  const auto json = nlohmann::json::parse(testing_support::ReadBytes(summary));
  const fs::path folder = json["backup"].get<std::string>();
  // The backup folder is a new folder under the default root, and the summary gives its path.
  EXPECT_EQ(folder.parent_path(), BackupRoot());
  EXPECT_THAT(run.err, HasSubstr("qr2fr: the originals are kept in " + folder.string() + "\n"));
  // The count of kept originals is 1 because Done was already converted and not replaced.
  EXPECT_THAT(run.err, HasSubstr("the originals of 1 report are kept in " + folder.string() +
                                 " (qr2fr restore --last puts them back)"));

  // A second run replaces nothing and keeps no folder.
  const RunResult again = RunCli({"batch", "--server", Server(), "--summary", summary});
  // The second run converts nothing, so the summary's backup is null and no second folder is made.
  EXPECT_TRUE(nlohmann::json::parse(testing_support::ReadBytes(summary))["backup"].is_null());
  // Only the first run's folder remains under the root.
  EXPECT_EQ(std::distance(fs::directory_iterator(BackupRoot()), fs::directory_iterator()), 1);

  // --last finds the run and the server it wrote to.
  const RunResult restored = RunCli({"restore", "--last"});
  EXPECT_EQ(restored.status, kExitOk) << restored.err;
  EXPECT_THAT(restored.err, HasSubstr(folder.string()));
  EXPECT_EQ(table_.Data("A"), a);
  // The row that was never replaced keeps its bytes.
  EXPECT_EQ(table_.Data("Done"), "<?xml done");
}

TEST_F(DatabaseCommands, NoBackupKeepsNothingAndTheSettingsCanSaySo) {
  table_.Insert({"A", "F", SampleReport("a")});
  const RunResult plain = RunCli({"batch", "--server", Server(), "--no-backup"});
  EXPECT_EQ(plain.status, kExitOk) << plain.err;
  // Standard error says that the originals are not kept and names --no-backup.
  EXPECT_THAT(plain.err, HasSubstr("the originals are not kept (--no-backup)"));
  EXPECT_FALSE(fs::exists(BackupRoot()));

  // A is given back a stored report so that the next run has something to convert.
  table_.SetData("A", SampleReport("b"));
  testing_support::WriteBytes(dir_ / "settings.ini",
                              "[DATABASE]\nSERVER=" + Server() + "\n[BACKUP]\nKEEP_ORIGINALS=0\n");
  const RunResult set = RunCli({"batch", "--settings", (dir_ / "settings.ini").string()});
  EXPECT_EQ(set.status, kExitOk) << set.err;
  // The message names the setting that turned keeping off.
  EXPECT_THAT(set.err, HasSubstr("KEEP_ORIGINALS=0"));
  EXPECT_FALSE(fs::exists(BackupRoot()));

  table_.SetData("A", SampleReport("c"));
  testing_support::WriteBytes(
      dir_ / "settings.ini",
      "[DATABASE]\nSERVER=" + Server() + "\n[BACKUP]\nFOLDER=" + (dir_ / "mine").string() + "\n");
  // FOLDER in the settings puts the run's folder under that path rather than the default root.
  EXPECT_EQ(RunCli({"batch", "--settings", (dir_ / "settings.ini").string()}).status, kExitOk);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "mine"), fs::directory_iterator()), 1);
}

// Every mistake of an operator: what is wrong, and the file, server or
// option concerned; nothing left behind.
TEST_F(DatabaseCommands, ClearWordsForEveryMistake) {
  testing_support::WriteBytes(dir_ / "text.md", "# not a database\n");
  fs::create_directories(dir_ / "folder");
  struct Case {
    std::vector<std::string> args;
    int status;
    std::vector<std::string> words;
  };
  const std::string newDir = (dir_ / "new").string();
  // Each case gives the arguments, the expected status, and words that must appear in the output.
  const Case cases[] = {
      {{"frobnicate"}, kExitUsage, {"unknown command \"frobnicate\"", "convert", "batch"}},
      {{"list", "--server", "bogus://foo"},
       kExitFailed,
       {"bogus://foo", "unknown scheme \"bogus\"", "sqlite:PATH", "postgresql://HOST",
        "HOST\\INSTANCE"}},
      {{"list", "--server", "sqlite:" + (dir_ / "folder").string()},
       kExitFailed,
       {(dir_ / "folder").string(), "is a folder"}},
      {{"list", "--server", "sqlite:" + (dir_ / "text.md").string()},
       kExitFailed,
       {(dir_ / "text.md").string(), "not an SQLite database"}},
      {{"convert", (dir_ / "text.md").string()},
       kExitFailed,
       {(dir_ / "text.md").string() + ": not a stored report", "format word"}},
      {{"batch", "--settings", (dir_ / "nosuch.ini").string()},
       kExitUsage,
       {"--settings", (dir_ / "nosuch.ini").string() + " does not exist"}},
      {{"batch", "--server", Server(), "--count", "-3"}, kExitUsage, {"--count", "-3 is below 0"}},
      {{"list", "--server", Server(), "--count", "-1"}, kExitUsage, {"--count", "-1 is below 0"}},
      {{"batch", "--server", Server(), "--no-backup", "--backup", newDir},
       kExitUsage,
       {"--backup"}},
      {{"restore", "--server", Server(), "--backup", newDir},
       kExitFailed,
       {newDir + " does not exist"}},
      {{"restore", "--server", Server()}, kExitUsage, {"--backup DIR or --last"}},
      {{"convert", (dir_ / "text.md").string(), (dir_ / "text.md").string(), "-o",
        (dir_ / "text.md" / "out").string()},
       kExitFailed,
       {"cannot create the folder " + (dir_ / "text.md" / "out").string() + ": "}},
  };
  // Standard error and standard output are searched together, since a message may go to either.
  for (const Case& c : cases) {
    const RunResult r = RunCli(c.args);
    std::string command;
    for (const auto& a : c.args) command += a + " ";
    EXPECT_EQ(r.status, c.status) << command << r.err;
    for (const auto& word : c.words) EXPECT_THAT(r.err + r.out, HasSubstr(word)) << command;
  }
  // None of the failed commands created the new folder or changed the text file.
  EXPECT_FALSE(fs::exists(newDir));
  EXPECT_EQ(testing_support::ReadBytes(dir_ / "text.md"), "# not a database\n");
}

// Reads a row while another process may be writing the file.
std::string DataRetrying(SqliteReportTable& table, const std::string& report) {
  for (int attempt = 0;; ++attempt) {
    try {
      return table.Data(report);
    } catch (const std::exception&) {
      if (attempt > 200) throw;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
}

TEST_F(DatabaseCommands, KilledInTheMiddleLeavesEveryRowWholeAndASecondRunConvertsTheRest) {
  // The kill test needs a separate process, so it runs the built program rather than Run.
  const std::string program = std::string(QR2FR_BINARY_DIR) + "/src/qr2fr";
  if (access(program.c_str(), X_OK) != 0) GTEST_SKIP() << "qr2fr is not built";
  constexpr int kRows = 300;
  // Readers do not wait for the writer, so the rows can be watched as they change.
  table_.Exec("PRAGMA journal_mode=WAL");
  const std::string stored = SampleReport("killed", "", 20000);
  std::vector<std::string> names;
  for (int i = 0; i < kRows; ++i) {
    names.push_back("R" + std::to_string(1000 + i));
    table_.Insert({names.back(), "F", stored});
  }
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child's output and errors are thrown away.
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    execl(program.c_str(), program.c_str(), "batch", "--server", Server().c_str(), nullptr);
    _exit(127);
  }
  // Kill once a few rows are written, well before the end.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // Waits until the sixth row holds XML, or 60 s have passed.
  while (DataRetrying(table_, names[5]).substr(0, 5) != "<?xml" &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // SIGKILL cannot be handled, so the program gets no chance to stop between reports.
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  // The run must have been killed, not have finished or exited on its own.
  ASSERT_TRUE(WIFSIGNALED(status)) << "the run ended before it was killed: status " << status;

  int converted = 0;
  for (const auto& name : names) {
    const std::string now = DataRetrying(table_, name);
    if (now == stored) continue;
    ++converted;
    // A row that changed must be a whole document; a row cut in the middle of being written would
    // fail here.
    EXPECT_EQ(now.substr(0, 5), "<?xml") << name;
    EXPECT_THAT(now, testing::EndsWith("</TfrxReport>\r\n")) << name;
  }
  // The wait saw the sixth row converted, and the kill came before all 300 were.
  EXPECT_GE(converted, 6);
  EXPECT_LT(converted, kRows);

  // The in-process run converts whatever the killed run left as stored.
  const RunResult again = RunCli({"batch", "--server", Server()});
  EXPECT_EQ(again.status, kExitOk) << again.err;
  // Afterwards every row holds XML.
  for (const auto& name : names) EXPECT_EQ(DataRetrying(table_, name).substr(0, 5), "<?xml");
}

}  // namespace
}  // namespace qr2fr::cli
