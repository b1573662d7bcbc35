/*
 * Exercises the file helpers against the real file system, inside a fresh temporary directory for
 * each test. The fixture's small helpers take paths relative to that directory, and they write and
 * read through the code under test, so the later tests rely on the basic save and read working.
 * Listing the whole directory afterwards shows leftovers as well as results. Failures come in two
 * styles: saving, reading and copying a tree into itself raise, while copying a single file
 * returns false and logs an error.
 */
#include "src/app/FileHelper.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/Application.h"
#include "engine/core/Errors.h"
#include "engine/core/Log.h"

namespace nv1::game {
namespace {
namespace fs = std::filesystem;

class FileHelperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "nv1_filehelper_XXXXXX").string();
    // mkdtemp replaces the six X in the buffer itself, so it needs writable memory, and the string
    // holds the real directory name afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override { fs::remove_all(root_); }

  std::string Path(const std::string& rel) const { return (root_ / rel).string(); }
  // Parent directories are made here because the save call does not create them; it raises when
  // they are missing.
  void Write(const std::string& rel, std::string_view text) const {
    fs::create_directories((root_ / rel).parent_path());
    FileHelper::SaveDataWithBinaryModel(Path(rel), AsBytes(text));
  }
  std::string Read(const std::string& rel) const { return ToByteString(FileHelper::ReadData(Path(rel))); }
  // Lists directories as well as files, so a stray temporary file would show up. Sorting is needed
  // because directory iteration has no defined order.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(root_)) names.push_back(fs::relative(e.path(), root_).string());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path root_;
};

TEST_F(FileHelperTest, WholeFileWritesReplaceTheTargetAndLeaveNothingBehind) {
  Write("save.bin", "first version");
  // The second text is shorter than the first, so an overwrite without truncation would leave a
  // visible tail.
  Write("save.bin", "second");
  EXPECT_EQ(Read("save.bin"), "second");
  EXPECT_EQ(Entries(), std::vector<std::string>{"save.bin"});

  // Empty data still creates a file, one of length zero.
  FileHelper::SaveDataWithBinaryModel(Path("empty.bin"), {});
  EXPECT_EQ(Read("empty.bin"), "");
}

TEST_F(FileHelperTest, AFailedWriteRaisesAndKeepsWhatWasThere) {
  // A directory stands where the file should go, which makes the write fail; the inner one shows
  // that its contents survive.
  fs::create_directories(root_ / "taken" / "inner");
  EXPECT_THROW(FileHelper::SaveDataWithBinaryModel(Path("taken"), AsBytes("x")), IOError);
  EXPECT_TRUE(fs::is_directory(root_ / "taken" / "inner"));
  EXPECT_THROW(FileHelper::SaveDataWithBinaryModel(Path("no/such/dir/file"), AsBytes("x")), IOError);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"taken", "taken/inner"})) << "no temporary file is left";
}

TEST_F(FileHelperTest, FileModes) {
  using M = FileHelper::FileMode;
  // A null before means the file does not exist at the start, and a null after means it must not
  // exist at the end.
  struct Case { const char* what; M mode; const char* before; const char* bytes; const char* after; bool raises; };
  // Open and OpenOrCreate write from the start without truncating: two bytes over abcdef leave
  // XYcdef. Create and Truncate drop the old content first, but Truncate, like Open, requires an
  // existing file. Append is content with a missing one.
  for (const Case& c : {
           Case{"create replaces", M::Create, "abcdef", "XY", "XY", false},
           Case{"create makes", M::Create, nullptr, "XY", "XY", false},
           Case{"create-new makes", M::CreateNew, nullptr, "XY", "XY", false},
           Case{"create-new refuses an existing file", M::CreateNew, "abcdef", "XY", "abcdef", true},
           Case{"open writes over the start", M::Open, "abcdef", "XY", "XYcdef", false},
           Case{"open needs the file", M::Open, nullptr, "XY", nullptr, true},
           Case{"open-or-create makes", M::OpenOrCreate, nullptr, "XY", "XY", false},
           Case{"open-or-create writes over the start", M::OpenOrCreate, "abcdef", "XY", "XYcdef", false},
           Case{"truncate replaces", M::Truncate, "abcdef", "XY", "XY", false},
           Case{"truncate needs the file", M::Truncate, nullptr, "XY", nullptr, true},
           Case{"append adds", M::Append, "abc", "XY", "abcXY", false},
           Case{"append makes", M::Append, nullptr, "XY", "XY", false},
       }) {
    const std::string file = Path("mode.txt");
    // All cases share one file name, so what the previous case left must go first.
    fs::remove(file);
    if (c.before) Write("mode.txt", c.before);
    if (c.raises) {
      // A raising case still reaches the content check below, which proves that the refused call
      // changed nothing.
      EXPECT_THROW(FileHelper::SaveDataWithTextModel(file, AsBytes(c.bytes), c.mode), IOError) << c.what;
    } else {
      FileHelper::SaveDataWithTextModel(file, AsBytes(c.bytes), c.mode);
    }
    if (c.after) EXPECT_EQ(Read("mode.txt"), c.after) << c.what;
    else EXPECT_FALSE(FileHelper::IsFileExists(file)) << c.what;
  }
}

TEST_F(FileHelperTest, ReadingDeletingAndCopyingSingleFiles) {
  EXPECT_THROW(FileHelper::ReadData(Path("missing")), IOError);
  // Deleting a missing file is accepted silently, whereas reading one raises.
  EXPECT_NO_THROW(FileHelper::DeleteFile(Path("missing")));
  Write("a.txt", "alpha");
  EXPECT_TRUE(FileHelper::IsFileExists(Path("a.txt")));
  EXPECT_FALSE(FileHelper::IsFileExists(root_.string())) << "a directory is no file";

  // Captures the log because a failed copy does not raise: its cause appears only there, with one
  // message for a missing source and another for an I/O failure such as a missing target
  // directory.
  LogCapture log;
  EXPECT_TRUE(FileHelper::CopyFile(Path("a.txt"), Path("b.txt")));
  EXPECT_EQ(Read("b.txt"), "alpha");
  // Changing the source first makes the overwrite visible in the copy.
  Write("a.txt", "beta");
  EXPECT_TRUE(FileHelper::CopyFile(Path("a.txt"), Path("b.txt"))) << "overwrites";
  EXPECT_EQ(Read("b.txt"), "beta");
  EXPECT_FALSE(FileHelper::CopyFile(Path("nope.txt"), Path("c.txt")));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "源文件不存在：" + Path("nope.txt")));
  EXPECT_FALSE(FileHelper::CopyFile(Path("a.txt"), Path("no/dir/c.txt")));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "文件复制时发生IO异常："));

  FileHelper::DeleteFile(Path("a.txt"));
  EXPECT_FALSE(FileHelper::IsFileExists(Path("a.txt")));

  Application::SetPersistentDataPath(root_.string());
  EXPECT_EQ(FileHelper::GetCurrentFullPath(), root_.string());
  // The data path is shared by the whole process; without the reset, later tests would see a
  // directory that TearDown removes.
  Application::ResetForTests();
}

TEST_F(FileHelperTest, ListingAndCleaningTrees) {
  // b.txt is written before a.txt, so the ordered list below does not simply mirror the order of
  // creation.
  Write("tree/b.txt", "");
  Write("tree/a.txt", "");
  Write("tree/sub/c.txt", "");
  Write("tree/sub/deeper/d.txt", "");
  Write("tree/keep.cfg", "");
  EXPECT_EQ(FileHelper::GetAllFilesRelativePath(Path("tree"), Path("tree")),
            (std::vector<std::string>{"a.txt", "b.txt", "keep.cfg", "sub/c.txt", "sub/deeper/d.txt"}));
  // The list is appended to, not cleared: the existing entry stays in front. The added paths keep
  // the given folder as their prefix, unlike the relative ones above.
  std::vector<std::string> files{"already"};
  FileHelper::GetAllFiles(files, Path("tree/sub"));
  EXPECT_EQ(files, (std::vector<std::string>{"already", Path("tree/sub/c.txt"), Path("tree/sub/deeper/d.txt")}));

  const std::vector<std::string> ignore{"keep.cfg"};
  // Cleaning removes files and whole subdirectories but keeps the directory itself and the names
  // on the ignore list. Without a list, keep.cfg goes too.
  FileHelper::CleanDirectory(Path("tree"), &ignore);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"tree", "tree/keep.cfg"}));
  FileHelper::CleanDirectory(Path("tree"));
  EXPECT_EQ(Entries(), std::vector<std::string>{"tree"});
  EXPECT_NO_THROW(FileHelper::CleanDirectory(Path("missing")));
}

TEST_F(FileHelperTest, CopyingTrees) {
  Write("src/a.txt", "new a");
  Write("src/sub/b.txt", "b");
  Write("dst/a.txt", "old a");
  Write("dst/other.txt", "kept");
  // Copying merges: files with the same name are overwritten, and files found only in the target
  // stay.
  FileHelper::CopyDirectory(Path("src"), Path("dst"));
  EXPECT_EQ(Read("dst/a.txt"), "new a");
  EXPECT_EQ(Read("dst/sub/b.txt"), "b");
  EXPECT_EQ(Read("dst/other.txt"), "kept");

  // Neither made nor made/here exists yet, so the copy has to create both levels.
  FileHelper::CopyDirectory(Path("src"), Path("made/here"));
  EXPECT_EQ(Read("made/here/sub/b.txt"), "b");

  // Comparing the paths as plain strings would take src2 for something inside src.
  FileHelper::CopyDirectory(Path("src"), Path("src2"));
  EXPECT_EQ(Read("src2/a.txt"), "new a") << "a sibling that shares the name's start is no child";

  // Four spellings of a target in or at the source: the directory itself, a trailing slash, a
  // deeper child, and a path that leads back in through the parent. The last one is only
  // recognised once the path is normalised.
  for (const char* inside : {"src", "src/", "src/sub/copy", "src/../src/x"}) {
    try {
      FileHelper::CopyDirectory(Path("src"), Path(inside));
      // Reached only if the copy did not raise.
      ADD_FAILURE() << inside << " was accepted";
    } catch (const ArgumentError& e) {
      EXPECT_STREQ(e.what(), "父目录不能拷贝到子目录！") << inside;
    }
  }
  // The refusal must come before any directory is created, or the source would be left with a new
  // child.
  EXPECT_FALSE(fs::exists(root_ / "src" / "sub" / "copy"));
  // A missing source is ignored without an error, and no empty target is left.
  FileHelper::CopyDirectory(Path("missing"), Path("from-missing"));
  EXPECT_FALSE(fs::exists(root_ / "from-missing"));
}

}  // namespace
}  // namespace nv1::game
