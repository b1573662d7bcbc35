#include "engine/core/FileDescriptor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/Errors.h"
#include "support/TempDirectory.h"

namespace nv1 {
namespace {

using Reader = std::function<FileBytes(const std::string&)>;

struct Way {
  const char* name;
  Reader read;
};

const Way kWays[] = {
    {"read", [](const std::string& p) { return FileDescriptor::ReadFile(p); }},
    {"mapped", [](const std::string& p) { return FileDescriptor::MapFile(p); }},
};

std::string ErrorOf(const Reader& read, const std::string& path) {
  try {
    read(path);
  } catch (const IOError& e) {
    return e.what();
  }
  return "";
}

// Read or mapped, a file gives the same bytes and fails with the same error.
TEST(FileDescriptorTest, ReadAndMappedFilesGiveTheSameBytesAndTheSameErrors) {
  testing::TempDirectory dir;
  std::string big(3 << 20, '\0');
  for (size_t i = 0; i < big.size(); ++i) big[i] = char(i * 7 + i / 4096);
  dir.Write("big.bin", big);
  dir.Write("small.txt", "abc");
  dir.Write("empty", "");
  std::filesystem::create_directories(dir / "folder");
  const std::string missing = (dir / "missing").string(), folder = (dir / "folder").string();
  for (const Way& way : kWays) {
    SCOPED_TRACE(way.name);
    EXPECT_EQ(way.read((dir / "big.bin").string()).chars(), big);
    EXPECT_EQ(way.read((dir / "small.txt").string()).chars(), "abc");
    const FileBytes empty = way.read((dir / "empty").string());
    EXPECT_TRUE(empty.empty());
    EXPECT_FALSE(empty.mapped()) << "an empty file cannot be mapped: it is read";
    // A file whose size the system does not know is read to its end.
    EXPECT_NE(way.read("/proc/self/status").chars().find("Name:"), std::string_view::npos);
    EXPECT_EQ(ErrorOf(way.read, missing), "cannot open " + missing + ": No such file or directory");
    // A folder opens but neither reads nor maps.
    EXPECT_EQ(ErrorOf(way.read, folder), "cannot read " + folder + ": Is a directory");
  }
  EXPECT_FALSE(FileDescriptor::ReadFile((dir / "big.bin").string()).mapped());
  const FileBytes mapped = FileDescriptor::MapFile((dir / "big.bin").string());
  EXPECT_TRUE(mapped.mapped());
  // Pages given back are read from the file again: ranges cut anywhere, past the end too.
  mapped.ReleasePages(0, 1 << 20);
  mapped.ReleasePages(12345, 3 << 20);
  mapped.ReleasePages(3 << 20, 10);
  EXPECT_EQ(mapped.chars(), big);
}

// nv1-pack replaces a package by renaming new files over the old: a mapping made before keeps
// the old bytes, whole, however the new file differs.
TEST(FileDescriptorTest, AMappingKeepsTheFileItWasMadeOnWhenItIsReplacedOrRemoved) {
  testing::TempDirectory dir;
  const std::string original(1 << 20, 'a');
  dir.Write("font.otf", original);
  const FileBytes mapped = FileDescriptor::MapFile((dir / "font.otf").string());
  ASSERT_TRUE(mapped.mapped());
  dir.Write("font.otf.new", "short");
  std::filesystem::rename(dir / "font.otf.new", dir / "font.otf");
  EXPECT_EQ(mapped.chars(), original);
  std::filesystem::remove(dir / "font.otf");
  EXPECT_EQ(mapped.chars(), original);
}

TEST(FileDescriptorTest, FileBytesMoveWithoutCopyingAndTakeVectorsOver) {
  testing::TempDirectory dir;
  dir.Write("a.bin", std::string(1 << 16, 'x'));
  for (const Way& way : kWays) {
    FileBytes first = way.read((dir / "a.bin").string());
    const uint8_t* data = first.data();
    FileBytes second = std::move(first);
    EXPECT_EQ(second.data(), data) << way.name;
    EXPECT_TRUE(first.empty()) << way.name;  // NOLINT(bugprone-use-after-move)
    second = FileBytes();
    EXPECT_TRUE(second.empty()) << way.name;
  }
  std::vector<uint8_t> vector{1, 2, 3};
  const uint8_t* data = vector.data();
  const FileBytes taken(std::move(vector));
  EXPECT_EQ(taken.data(), data);
  EXPECT_EQ(taken.size(), 3u);
}

}  // namespace
}  // namespace nv1
