// Runs the command line in-process and captures what it prints.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/commands.h"

namespace qr2fr::cli {

struct RunResult {
  int status;
  std::string out;
  std::string err;
};

// args without the program name.
inline RunResult RunCli(std::vector<std::string> args) {
  args.insert(args.begin(), "qr2fr");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const int status = Run(static_cast<int>(argv.size()), argv.data());
  RunResult result{status, testing::internal::GetCapturedStdout(), ""};
  result.err = testing::internal::GetCapturedStderr();
  return result;
}

}  // namespace qr2fr::cli
