/*
 * Tests WriteFileAtomically against a fresh temporary folder for each test. Successful writes are
 * table-driven through WriteCase, which checks the data, the final mode and that no temporary file
 * remains. Pipes, devices and concurrent writers have their own tests. Failing writes run in a
 * forked child through FailureInChild, so that a changed user or file size limit ends with that
 * process. The parent then compares the error text and checks that the target and its folder are
 * unchanged. The fixture fixes the umask at 022 for every test and restores the previous value
 * afterwards.
 */
#include "base/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace qr2fr {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadBytes;
using testing_support::TempFolder;

// Sets the mode explicitly after writing, so the fixture's umask does not affect the file's
// permissions.
void Put(const fs::path& path, const std::string& text, mode_t mode = 0644) {
  testing_support::WriteBytes(path, text);
  fs::permissions(path, static_cast<fs::perms>(mode));
}

// stat follows links, so for a link this reports the target's mode. Masking with 07777 drops the
// file-type bits and keeps the permission and special bits. If stat fails, the expectation fails
// and the zeroed mode is returned.
mode_t ModeOf(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

// Names in folder, the temporaries hidden among them included.
std::vector<std::string> Entries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  // directory_iterator order is unspecified, so the names are sorted to compare with the sorted
  // lists in the cases.
  std::sort(names.begin(), names.end());
  return names;
}

class AtomicFileTest : public testing::Test {
 protected:
  void SetUp() override {
    // Others may pass through it: some cases write as another user.
    fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    // A fixed umask of 022 makes a new file's mode predictably 0644. The old umask is kept for
    // TearDown.
    previousUmask_ = ::umask(022);
  }
  // gtest calls TearDown before the fixture is destroyed. Restoring owner permissions here
  // therefore lets ~TempFolder remove everything afterwards.
  void TearDown() override {
    ::umask(previousUmask_);
    // A folder made read-only would keep its files.
    for (const auto& entry : fs::recursive_directory_iterator(dir_))
      if (entry.is_directory()) fs::permissions(entry.path(), fs::perms::owner_all);
  }
  // Must be declared before dir_, because dir_ binds to folder_'s path during member
  // initialization.
  TempFolder folder_{"qr2fr-atomic"};
  const fs::path& dir_ = folder_.path();
  mode_t previousUmask_ = 0;
};

// --- Writes that succeed ---------------------------------------------------

struct WriteCase {
  // Also becomes the test-name suffix, through the name generator in INSTANTIATE_TEST_SUITE_P.
  const char* name;
  // Prepares the folder and returns the path to write.
  std::function<fs::path(const fs::path& dir)> prepare;
  AtomicWriteOptions options;
  const char* file;                  // where the data must end up, relative to the folder
  mode_t mode;                       // its permissions afterwards
  std::vector<std::string> entries;  // the folder afterwards: nothing else left
  std::function<void(const fs::path& dir)> check;  // more, when needed
};

class AtomicWrite : public AtomicFileTest, public testing::WithParamInterface<WriteCase> {};

// Each case prepares the folder, writes, then checks the contents, the mode and the exact folder
// listing. The listing would expose a leftover temporary file.
TEST_P(AtomicWrite, PutsTheDataInPlaceAndLeavesNoTemporary) {
  const WriteCase& c = GetParam();
  const fs::path path = c.prepare(dir_);
  WriteFileAtomically(path, "new contents", c.options);
  EXPECT_EQ(ReadBytes(dir_ / c.file), "new contents");
  EXPECT_EQ(ModeOf(dir_ / c.file), c.mode);
  EXPECT_EQ(Entries(dir_), c.entries);
  if (c.check) c.check(dir_);
}

// Owner read and write only, which the cases expect as mode 0600.
const fs::perms kOwnerOnly = fs::perms::owner_read | fs::perms::owner_write;

INSTANTIATE_TEST_SUITE_P(
    Cases, AtomicWrite,
    testing::Values(
        WriteCase{"NewFileGetsWhatTheUmaskLeaves",
                  [](const fs::path& dir) { return dir / "out.fr3"; },
                  {},
                  "out.fr3",
                  0644,
                  {"out.fr3"},
                  {}},
        WriteCase{"ReplacedFileKeepsItsPermissions",
                  [](const fs::path& dir) {
                    // The old contents are longer, so bytes left over from a write without
                    // truncation would show up in the exact comparison with "new contents".
                    Put(dir / "out.fr3", "older and longer contents", 0640);
                    return dir / "out.fr3";
                  },
                  {},
                  "out.fr3",
                  0640,
                  {"out.fr3"},
                  {}},
        WriteCase{"AskedPermissionsWinOverTheReplacedFile",
                  [](const fs::path& dir) {
                    // The old mode is 0777 but 0600 is requested, and the result must be 0600.
                    Put(dir / "settings.ini", "old", 0777);
                    return dir / "settings.ini";
                  },
                  {.permissions = kOwnerOnly},
                  "settings.ini",
                  0600,
                  {"settings.ini"},
                  {}},
        WriteCase{"LeftToTheSystemToFlush",
                  [](const fs::path& dir) {
                    // Not durable and not replacing links, yet the old 0640 must still carry over.
                    Put(dir / "out.fr3", "old", 0640);
                    return dir / "out.fr3";
                  },
                  {.permissions = std::nullopt, .replaceAnyEntry = false, .durable = false},
                  "out.fr3",
                  0640,
                  {"out.fr3"},
                  {}},
        WriteCase{"AskedPermissionsForANewFile",
                  [](const fs::path& dir) { return dir / "settings.ini"; },
                  {.permissions = kOwnerOnly},
                  "settings.ini",
                  0600,
                  {"settings.ini"},
                  {}},
        WriteCase{"ASymbolicLinkIsFollowedAndStaysALink",
                  [](const fs::path& dir) {
                    fs::create_directories(dir / "real");
                    Put(dir / "real" / "target.fr3", "old", 0604);
                    fs::create_symlink("real/target.fr3", dir / "link.fr3");
                    fs::create_symlink("link.fr3", dir / "link2.fr3");
                    // The chain is link2.fr3 to link.fr3 to real/target.fr3. The data must land in
                    // the final target, keep its 0604 mode, and leave both links as links.
                    return dir / "link2.fr3";
                  },
                  {},
                  "real/target.fr3",
                  0604,
                  {"link.fr3", "link2.fr3", "real"},
                  [](const fs::path& dir) {
                    EXPECT_TRUE(fs::is_symlink(dir / "link.fr3"));
                    EXPECT_TRUE(fs::is_symlink(dir / "link2.fr3"));
                    EXPECT_EQ(Entries(dir / "real"), std::vector<std::string>{"target.fr3"});
                  }},
        WriteCase{"ADanglingLinkMakesTheFileItNames",
                  [](const fs::path& dir) {
                    // The link names a file that does not exist. It is created with the umask's
                    // 0644, and the link stays.
                    fs::create_symlink("named.fr3", dir / "link.fr3");
                    return dir / "link.fr3";
                  },
                  {},
                  "named.fr3",
                  0644,
                  {"link.fr3", "named.fr3"},
                  [](const fs::path& dir) { EXPECT_TRUE(fs::is_symlink(dir / "link.fr3")); }},
        WriteCase{"AFileOfItsOwnReplacesAPlantedLinkWithoutFollowingIt",
                  [](const fs::path& dir) {
                    Put(dir / "victim.txt", "keep", 0644);
                    fs::create_symlink("victim.txt", dir / "test.fr3");
                    // With replaceAnyEntry the link itself is replaced by a regular 0600 file, and
                    // victim.txt keeps its "keep" contents.
                    return dir / "test.fr3";
                  },
                  {.permissions = kOwnerOnly, .replaceAnyEntry = true},
                  "test.fr3",
                  0600,
                  {"test.fr3", "victim.txt"},
                  [](const fs::path& dir) {
                    EXPECT_FALSE(fs::is_symlink(dir / "test.fr3"));
                    EXPECT_EQ(ReadBytes(dir / "victim.txt"), "keep");
                  }}),
    [](const testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });

// Renaming a temporary file over a pipe or device (such as -o /dev/stdout)
// would replace it with a plain file.
TEST_F(AtomicFileTest, APipeIsWrittenInPlace) {
  const fs::path fifo = dir_ / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Opening a FIFO for writing blocks until a reader opens it, so the reader runs on another
  // thread first.
  auto reader = std::async(std::launch::async, [&] { return ReadBytes(fifo); });
  WriteFileAtomically(fifo, "through the pipe");
  EXPECT_EQ(reader.get(), "through the pipe");
  // symlink_status checks the entry itself, confirming it is still a FIFO and not a renamed-over
  // plain file.
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status(fifo)));
  EXPECT_EQ(Entries(dir_), std::vector<std::string>{"pipe"});
}

TEST_F(AtomicFileTest, ADeviceIsWrittenInPlaceEvenThroughALink) {
  // The link points at a character device. Both the link and the device must survive, with no
  // temporary next to the link.
  fs::create_symlink("/dev/null", dir_ / "null");
  WriteFileAtomically(dir_ / "null", "nothing");
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_TRUE(fs::is_symlink(dir_ / "null"));
  EXPECT_EQ(Entries(dir_), std::vector<std::string>{"null"});
}

TEST_F(AtomicFileTest, ThreadsWritingOneFileLeaveOneWholeVersion) {
  const fs::path path = dir_ / "out.fr3";
  // The two lengths differ, so a torn, truncated or interleaved result matches neither a nor b.
  const std::string a(100000, 'a');
  const std::string b(50000, 'b');
  auto first = std::async(std::launch::async, [&] {
    for (int i = 0; i < 20; ++i) WriteFileAtomically(path, a);
  });
  for (int i = 0; i < 20; ++i) WriteFileAtomically(path, b);
  first.get();
  const std::string result = ReadBytes(path);
  EXPECT_TRUE(result == a || result == b);
  // Neither thread may leave a temporary file behind.
  EXPECT_EQ(Entries(dir_), std::vector<std::string>{"out.fr3"});
}

// --- Writes that fail --------------------------------------------------------

// Runs the write in a child process, so that what the case changes for the
// process (its user, its file size limit) goes away with it. Returns the
// error's text, or "" when there was none.
std::string FailureInChild(const std::function<void()>& prepareChild, const fs::path& path,
                           const AtomicWriteOptions& options) {
  // The pipe carries the error text from the child to the parent. Empty text means the write
  // succeeded.
  int fds[2];
  if (::pipe(fds) != 0) return "no pipe";
  // The child stops with _exit. That skips atexit handlers and destructors, so the child does not
  // run gtest reporting or remove the test folder.
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(fds[0]);
    std::string text;
    try {
      if (prepareChild) prepareChild();
      WriteFileAtomically(path, "new contents that are longer than the limit", options);
    } catch (const FileWriteError& e) {
      text = e.what();
    } catch (const std::exception& e) {
      text = std::string("not a FileWriteError: ") + e.what();
    }
    [[maybe_unused]] const auto n = ::write(fds[1], text.data(), text.size());
    ::_exit(0);
  }
  ::close(fds[1]);
  // The parent closed its write end first. Otherwise read would never see end of file, which
  // arrives only once the child exits.
  std::string text;
  char block[512];
  for (ssize_t n; (n = ::read(fds[0], block, sizeof block)) > 0;)
    text.append(block, static_cast<std::size_t>(n));
  ::close(fds[0]);
  // Reaps the child. Its exit status is not examined; only the text counts.
  int status = 0;
  ::waitpid(child, &status, 0);
  return text;
}

// Root may write anywhere; the case is then run as nobody.
void LeaveRoot() {
  // A non-root user is already refused writes to a read-only folder, so only root needs to change.
  if (::geteuid() != 0) return;
  // The group is changed first, because after setuid gives up root the process can no longer
  // change its group.
  if (::setgid(65534) != 0 || ::setuid(65534) != 0) throw std::runtime_error("cannot leave root");
}

void LimitFileSize() {
  // With SIGXFSZ ignored, exceeding the limit makes write fail with EFBIG ("File too large")
  // instead of killing the child.
  std::signal(SIGXFSZ, SIG_IGN);
  // Soft and hard limits are both 8 bytes. The pre-existing "old" fits, but the longer new
  // contents cannot be written.
  const rlimit limit{8, 8};
  if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) throw std::runtime_error("cannot limit file sizes");
}

struct FailCase {
  const char* name;
  std::function<fs::path(const fs::path& dir)> prepare;
  // Runs only in the child, before the write.
  std::function<void()> prepareChild;
  AtomicWriteOptions options;
  const char* error;   // the error's start, followed by the path asked for
  const char* reason;  // the system's words after it
  const char* old;     // what the target still holds; nullptr: still no file there
};

class AtomicWriteFailure : public AtomicFileTest, public testing::WithParamInterface<FailCase> {};

// The folder listing is taken before the attempt. Afterwards it must be identical, so no temporary
// file may remain.
TEST_P(AtomicWriteFailure, NamesTheTargetAndLeavesEverythingAsItWas) {
  const FailCase& c = GetParam();
  const fs::path path = c.prepare(dir_);
  const fs::path folder = path.parent_path();
  // The folder may not exist, as in the MissingFolder case, and then nothing is listed.
  const auto before = fs::exists(folder) ? Entries(folder) : std::vector<std::string>{};
  const std::string error = FailureInChild(c.prepareChild, path, c.options);
  // For example: "cannot create <dir>/missing/out.fr3: No such file or directory".
  EXPECT_EQ(error, std::string(c.error) + " " + path.string() + ": " + c.reason);
  if (c.old)
    EXPECT_EQ(ReadBytes(path), c.old);
  else
    EXPECT_FALSE(fs::is_regular_file(path));
  if (fs::exists(folder)) {
    EXPECT_EQ(Entries(folder), before);
  }
}

// Owner and others get read and execute but no write. A temporary file cannot be created in the
// folder, and the process running as nobody can still reach it.
fs::path ReadOnlyFolder(const fs::path& dir) {
  fs::create_directories(dir / "ro");
  Put(dir / "ro" / "out.fr3", "old");
  fs::permissions(dir / "ro", fs::perms::owner_read | fs::perms::owner_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
  return dir / "ro" / "out.fr3";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AtomicWriteFailure,
    testing::Values(FailCase{"MissingFolder",
                             [](const fs::path& dir) { return dir / "missing" / "out.fr3"; },
                             {},
                             {},
                             "cannot create",
                             "No such file or directory",
                             nullptr},
                    FailCase{"ReadOnlyFolder",
                             ReadOnlyFolder,
                             LeaveRoot,
                             {},
                             "cannot create",
                             "Permission denied",
                             "old"},
                    FailCase{"ReadOnlyFolderForANewFile",
                             [](const fs::path& dir) {
                               // Same read-only folder, but the target does not exist yet, so no
                               // file may appear.
                               return ReadOnlyFolder(dir).parent_path() / "new.fr3";
                             },
                             LeaveRoot,
                             {},
                             "cannot create",
                             "Permission denied",
                             nullptr},
                    FailCase{"DiskFullWhileWriting",
                             [](const fs::path& dir) {
                               Put(dir / "out.fr3", "old");
                               return dir / "out.fr3";
                             },
                             LimitFileSize,
                             {},
                             "cannot write",
                             "File too large",
                             "old"},
                    FailCase{"AFolderInTheWay",
                             [](const fs::path& dir) {
                               // A non-empty folder occupies the target's name. With default
                               // options, opening it fails with "Is a directory".
                               fs::create_directories(dir / "out.fr3" / "inside");
                               return dir / "out.fr3";
                             },
                             {},
                             {},
                             "cannot open",
                             "Is a directory",
                             nullptr},
                    FailCase{"AFolderInTheWayOfAFileOfItsOwn",
                             [](const fs::path& dir) {
                               // With replaceAnyEntry the failure is reported as "cannot replace"
                               // instead. The folder remains, which satisfies the check that no
                               // regular file is there.
                               fs::create_directories(dir / "out.fr3" / "inside");
                               return dir / "out.fr3";
                             },
                             {},
                             {.permissions = std::nullopt, .replaceAnyEntry = true},
                             "cannot replace",
                             "Is a directory",
                             nullptr}),
    [](const testing::TestParamInfo<FailCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qr2fr
