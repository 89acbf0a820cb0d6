/*
 * Checks WriteFileAtomically against a per-test temporary folder, reading results back with
 * ReadFile. The cases cover a regular file replaced whole with no ".tmp" file left behind, a FIFO
 * that is written into rather than replaced, a symbolic link whose target gets the new contents,
 * and a missing folder that raises a runtime_error naming the file.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>

#include "cli/file_io.h"

namespace fs = std::filesystem;
using qr2fr::WriteFileAtomically;
using qr2fr::cli::ReadFile;

class FileIo : public ::testing::Test {
 protected:
  void SetUp() override {
    // The random seed and test name keep each test's folder apart, and removing it first clears
    // anything left by an earlier run.
    dir = fs::temp_directory_path() /
          ("qr2fr-file-io-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
           "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_F(FileIo, ReplacesARegularFileWholeAndLeavesNoTemporary) {
  const auto file = dir / "out.fr3";
  // The old contents are longer than "new", so a write that did not truncate would leave a tail
  // behind.
  std::ofstream(file) << "old contents that are longer";
  WriteFileAtomically(file, "new");
  EXPECT_EQ(ReadFile(file), "new");
  EXPECT_FALSE(fs::exists(dir / "out.fr3.tmp"));
}

// Renaming a temporary file over a pipe or device (such as -o /dev/null)
// would replace the device with a plain file.
TEST_F(FileIo, WritesIntoAPipeInsteadOfReplacingIt) {
  const auto fifo = dir / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Opening a FIFO for writing blocks until a reader opens it, so the reader runs on another
  // thread before the write.
  auto reader = std::async(std::launch::async, [&] {
    std::ifstream in(fifo, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  });
  WriteFileAtomically(fifo, "through the pipe");
  EXPECT_EQ(reader.get(), "through the pipe");
  // symlink_status looks at the path itself, so this fails if the FIFO was swapped for a regular
  // file.
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status(fifo)));
}

TEST_F(FileIo, ThroughASymbolicLinkReplacesTheFileItNames) {
  const auto target = dir / "target.fr3";
  const auto link = dir / "link.fr3";
  std::ofstream(target) << "old";
  fs::create_symlink(target, link);
  WriteFileAtomically(link, "new");
  // The link must survive as a link, with only the file it names rewritten.
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadFile(target), "new");
}

TEST_F(FileIo, AMissingFolderIsAnErrorNamingTheFile) {
  const auto file = dir / "missing" / "out.fr3";
  try {
    WriteFileAtomically(file, "x");
    // Reached only when the write did not throw.
    FAIL() << "no error";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("out.fr3"), std::string::npos) << error.what();
  }
}
