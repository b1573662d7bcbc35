// Linked into every test program: the program's temporary files go into a folder of its own
// under the system's temporary folder (TMPDIR and GoogleTest's TEST_TMPDIR point there before any
// test runs, so TempDirectory, testing::TempDir() and the programs a test starts all write
// inside it). A run whose tests all passed removes the folder at exit; a failed run keeps it,
// with the temporary folders of its failed tests and their golden images, and says where.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "tests/support/TempDirectory.h"

namespace {

namespace fs = std::filesystem;

fs::path folder;
pid_t owner = 0;
bool keep = false;

class KeepWhenFailed : public ::testing::EmptyTestEventListener {
  void OnTestProgramEnd(const ::testing::UnitTest& unit) override {
    if (unit.Passed()) return;
    keep = true;
    std::cerr << "The failed run's temporary files are kept in " << folder.string() << "\n";
  }
};

void RemoveUnlessKept() {
  // A child made by fork leaves its parent's folder alone.
  if (keep || ::getpid() != owner) return;
  std::error_code ignored;
  fs::remove_all(folder, ignored);
}

const bool installed = [] {
  owner = ::getpid();
  folder = fs::temp_directory_path() / ("nv1-tests-" + std::to_string(owner));
  fs::create_directories(folder);
  ::setenv("TMPDIR", folder.c_str(), 1);
  ::setenv("TEST_TMPDIR", (folder.string() + "/").c_str(), 1);
  ::testing::UnitTest::GetInstance()->listeners().Append(new KeepWhenFailed);
  std::atexit(RemoveUnlessKept);
  nv1::testing::keepTemporaryFolder = [] { return ::testing::Test::HasFailure(); };
  return true;
}();

}  // namespace
