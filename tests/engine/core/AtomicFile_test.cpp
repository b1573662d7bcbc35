/*
 * Checks that replacing a file leaves either the new content or a named failure, and in both cases
 * no temporary file. Replace returns an empty optional on success, hence the ASSERT_FALSE on calls
 * that should work. The tests then read the folder itself: the file's bytes, its permissions and
 * the number of entries.
 */
#include "engine/core/AtomicFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "support/TempDirectory.h"

namespace nv1 {
namespace {

namespace fs = std::filesystem;

// Views the text without copying it, so the text must outlive the span; the string literals used
// here do.
std::span<const std::uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Counts direct entries only, so a folder counts as one whatever it holds.
size_t EntryCount(const fs::path& dir) {
  return static_cast<size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

TEST(AtomicFileTest, CreatesThenReplacesWithTheGivenPermissions) {
  testing::TempDirectory dir;
  const fs::path file = dir.path() / "save.bin";
  ASSERT_FALSE(AtomicFile::Replace(file, Bytes("first, and longer")));
  // Shorter than the first content, so bytes left over from it would show in the read below.
  ASSERT_FALSE(AtomicFile::Replace(file, Bytes("second"), fs::perms::owner_read | fs::perms::owner_write));
  EXPECT_EQ(Read(file), "second");
  EXPECT_EQ(fs::status(file).permissions() & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
  ASSERT_FALSE(AtomicFile::Replace(file, Bytes("")));
  EXPECT_EQ(Read(file), "");
  // Also shows that the file is still there after the empty write, since Read gives an empty
  // string for a missing file too.
  EXPECT_EQ(EntryCount(dir.path()), 1u) << "no temporary file stays behind";
}

TEST(AtomicFileTest, AFailedReplacementNamesItsStepAndLeavesNothingBehind) {
  testing::TempDirectory dir;
  // A file can't replace a folder, so the second case gets past creating its temporary file and
  // fails at the later step.
  fs::create_directories(dir.path() / "taken/inside");
  struct Case {
    const char* what;
    fs::path target;
    const char* step;
    int error;
  } const cases[] = {
      {"missing folder", dir.path() / "no/such/file", "cannot create", ENOENT},
      {"a folder in the way", dir.path() / "taken", "cannot replace", EISDIR},
  };
  for (const Case& c : cases) {
    const std::optional<AtomicFile::Failure> failure = AtomicFile::Replace(c.target, Bytes("x"));
    ASSERT_TRUE(failure) << c.what;
    EXPECT_EQ(failure->step, c.step) << c.what;
    EXPECT_EQ(failure->error, c.error) << c.what;
  }
  EXPECT_TRUE(fs::is_directory(dir.path() / "taken/inside"));
  // The one entry is "taken": the failed write to no/such/file didn't create its missing folders
  // either.
  EXPECT_EQ(EntryCount(dir.path()), 1u) << "no temporary file stays behind";
}

}  // namespace
}  // namespace nv1
