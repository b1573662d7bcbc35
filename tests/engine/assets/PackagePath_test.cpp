/*
 * Checks the two gates for a stored file name: its form, judged from the text, and its place on
 * disk, judged after symlinks are followed. The first two tests run IsWellFormed over a table of
 * names and then over one long name damaged at each position. The last builds real folders and
 * links, and tells refused names (InvalidDataError) from files that are not there (IOError).
 */
#include "engine/assets/PackagePath.h"

#include <gtest/gtest.h>

#include "engine/core/Errors.h"
#include "support/TempDirectory.h"

namespace nv1 {
namespace {

TEST(PackagePath, WellFormedPathsAreRelativeSlashSeparatedAndWithoutDotSegments) {
  struct Case {
    const char* path;
    bool ok;
  };
  // Names that only resemble a fault stay legal: a segment with a leading dot, one of three dots,
  // and bytes above 0x7F.
  const Case cases[] = {
      {"Assets/QxRes/UIImage/EN/bt_ok.png", true},
      {"Assets/QxRes/GameData/EN/Localizable.strings.bytes", true},
      {"a", true},
      {"a/.hidden", true},
      {"Assets/..x/...", true},  // only "." and ".." themselves step
      {"Assets/\xC3\xA9t\xC3\xA9.png", true},  // UTF-8 names
      {"", false},
      {"/etc/passwd", false},
      {"Assets/../../etc/passwd", false},
      {"..", false},
      {".", false},
      {"Assets/..", false},
      {"Assets/./x.png", false},
      {"Assets//x.png", false},
      {"Assets/x.png/", false},
      {"Assets\\x.png", false},
      {"C:/x.png", false},
      {"Assets/x\n.png", false},
      {"Assets/x\x7f.png", false},
  };
  for (const Case& c : cases) EXPECT_EQ(PackagePath::IsWellFormed(c.path), c.ok) << c.path;
}

TEST(PackagePath, AFaultIsFoundWhereverItStandsInALongName) {
  // Long enough to be looked at in several runs of bytes, with a tail after them.
  const std::string good = "files/Assets/QxRes/Anim/Hero/hero_01/hero_01_attack.controller.json";
  // The name has 67 bytes, so blocks of 8 or 16 leave a tail of 3. It must pass whole, or the
  // refusals below would prove nothing.
  ASSERT_TRUE(PackagePath::IsWellFormed(good));
  for (size_t at = 0; at < good.size(); ++at) {
    SCOPED_TRACE(at);
    for (char refused : {'\\', ':', '\x01', '\x1f', '\x7f'}) {
      std::string bad = good;
      bad[at] = refused;
      EXPECT_FALSE(PackagePath::IsWellFormed(bad)) << int(refused);
    }
    // A step begun at this place, and an empty segment where a separator stands beside it.
    for (const std::string step : {"/./", "/../"}) {
      // At 2 this gives "fi/./les/Assets...", which is refused for the step alone.
      EXPECT_FALSE(PackagePath::IsWellFormed(good.substr(0, at) + step + good.substr(at)));
    }
    // Elsewhere one more slash only splits a name in two, as in "fi/les", and the path stays well
    // formed. At 0 it makes the path absolute; beside a separator it leaves an empty segment.
    if (at == 0 || good[at] == '/' || good[at - 1] == '/') {
      EXPECT_FALSE(PackagePath::IsWellFormed(good.substr(0, at) + "/" + good.substr(at)));
    }
  }
  EXPECT_FALSE(PackagePath::IsWellFormed(good + "/"));
  EXPECT_FALSE(PackagePath::IsWellFormed(good + "/.."));
  EXPECT_TRUE(PackagePath::IsWellFormed(good + "/..." + std::string(40, 'x')));
}

TEST(PackagePath, ResolveInsideKeepsFilesAndSymlinksWithinTheRoot) {
  testing::TempDirectory outside;
  outside.Write("secret.txt", "secret");
  testing::TempDirectory root;
  root.Write("files/a.txt", "a");
  std::filesystem::create_symlink(outside / "secret.txt", root / "files/out.txt");
  std::filesystem::create_symlink(root / "files/a.txt", root / "files/in.txt");
  // Here the link is a folder, so in files/outdir/secret.txt the last part is no link itself; a
  // check of that part alone would miss the way out.
  std::filesystem::create_symlink(outside.path(), root / "files/outdir");
  root.Write("files/deep/b.txt", "b");
  std::filesystem::create_symlink(root / "files/deep", root / "files/indir");

  // Expected paths are made canonical because the scratch folder may itself be reached through a
  // link.
  EXPECT_EQ(PackagePath::ResolveInside(root.path(), "files/a.txt"), std::filesystem::canonical(root / "files/a.txt"));
  EXPECT_EQ(PackagePath::ResolveInside(root.path(), "files/in.txt"), std::filesystem::canonical(root / "files/a.txt"));
  EXPECT_EQ(PackagePath::ResolveInside(root.path(), "files/indir/b.txt"),
            std::filesystem::canonical(root / "files/deep/b.txt"));

  struct Case {
    const char* name;
    const char* message;
  };
  // The first two names are well formed and are refused only for where their links lead; the next
  // two are refused for their form.
  const Case refused[] = {
      {"files/out.txt", "lies outside the package"},
      {"files/outdir/secret.txt", "lies outside the package"},
      {"../secret.txt", "malformed stored file name"},
      {"/etc/hostname", "malformed stored file name"},
      {"files", "not a regular file"},
  };
  for (const Case& c : refused) {
    try {
      PackagePath::ResolveInside(root.path(), c.name);
      ADD_FAILURE() << c.name << " was accepted";
    } catch (const InvalidDataError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.name << ": " << e.what();
    }
  }
  // Among these are a file used as a folder and a gap behind a link that stays inside.
  for (const char* missing : {"files/missing.txt", "nowhere/a.txt", "files/a.txt/b.txt", "files/indir/none.txt"})
    EXPECT_THROW(PackagePath::ResolveInside(root.path(), missing), IOError) << missing;
}

}  // namespace
}  // namespace nv1
