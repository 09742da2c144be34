#pragma once
// Running the command-line runner in the test's own process, and files for it in a folder of the
// test's own that is removed afterwards.

#include "Runner.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace test {

struct TCliRun {
  TExitStatus Status;
  std::string Out, Err;
};

inline TCliRun RunCli(const std::vector<std::string> &args) {
  std::ostringstream out, err;
  const TExitStatus status = RunCommandLine(args, out, err);
  return {status, out.str(), err.str()};
}

// The number after "key": in a JSON line.
inline std::string JsonNumber(const std::string &json, const std::string &key) {
  const std::size_t at = json.find("\"" + key + "\":");
  if (at == std::string::npos) return "";
  const std::size_t from = at + key.size() + 3;
  return json.substr(from, json.find_first_of(",}", from) - from);
}

// A folder of files for one test.
class TCliFiles : public ::testing::Test {
protected:
  void SetUp() override {
    const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
    Folder = std::filesystem::temp_directory_path() /
             (std::string("predpomnilnik-cli-") + info->test_suite_name() + "-" + info->name() +
              "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(Folder);
    std::filesystem::create_directories(Folder);
  }
  void TearDown() override { std::filesystem::remove_all(Folder); }

  // Writes text to the file name in the folder and returns its path.
  std::string Write(const std::string &name, const std::string &text) const {
    const std::filesystem::path path = Folder / name;
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }

  std::filesystem::path Folder;
};

} // namespace test
