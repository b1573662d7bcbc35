// Fonts from the asset package: the chain named by the entry's fallbacks, files shared between
// fonts, and what a damaged entry gives.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/ui/FontAssetTraits.h"
#include "engine/assets/PackageFixture.h"
#include "engine/core/Log.h"
#include "engine/platform/FontFace.h"
#include "engine/ui/FontTestFiles.h"

namespace nv1 {
namespace {

const std::string kLatin = "Assets/QxRes/Font/LiberationSans.ttf";
const std::string kArabic = "Assets/QxRes/Font/NotoSansArabic-Regular.ttf";

std::string Bytes(const std::string& systemPath) {
  const auto bytes = testing::ReadFontBytes(systemPath);
  return std::string(bytes.begin(), bytes.end());
}

class FontAssetTest : public testing::PackageFixture {
 protected:
  void SetUp() override {
    testing::PackageFixture::SetUp();
    PackageManager::Configure({folder_.path(), {}});
  }
};

TEST_F(FontAssetTest, FontsChainTheirFallbacksAndShareFiles) {
  Add(kLatin, "font", Bytes(testing::kLatinFontPath), {{"fallbacks", {kArabic}}});
  Add(kArabic, "font", Bytes(testing::kArabicFontPath), {{"fallbacks", {kLatin}}});
  WritePackage();
  ASSERT_EQ(BringUp(), "");

  AssetHandle latinHandle = Package().LoadAssetSync<Font>(kLatin);
  auto latin = latinHandle.AssetObject<Font>();
  ASSERT_NE(latin, nullptr) << latinHandle.lastError();
  EXPECT_EQ(latin->name(), "LiberationSans");
  // The fallback opens when a code point first needs it, not before.
  ASSERT_EQ(latin->files().size(), 1u);
  EXPECT_EQ(latin->FileIndexFor(U'A'), 0);
  EXPECT_EQ(latin->files().size(), 1u);
  EXPECT_EQ(latin->FileIndexFor(U'\uFEB3'), 1);
  ASSERT_EQ(latin->files().size(), 2u);
  EXPECT_EQ(latin->files()[0]->name(), kLatin);
  EXPECT_EQ(latin->files()[1]->name(), kArabic);
  EXPECT_EQ(latin->unopenedFallbacks(), 0u);

  auto arabic = Package().LoadAssetSync<Font>(kArabic).AssetObject<Font>();
  ASSERT_NE(arabic, nullptr);
  EXPECT_EQ(arabic->FileIndexFor(U'A'), 1);
  ASSERT_EQ(arabic->files().size(), 2u);
  // One file in memory for both chains.
  EXPECT_EQ(arabic->files()[0], latin->files()[1]);
  EXPECT_EQ(arabic->files()[1], latin->files()[0]);
  EXPECT_EQ(Package().LoadAssetSync<FontFile>(kLatin).AssetObject<FontFile>(), latin->files()[0]);
  // The font is what texts measure with.
  std::shared_ptr<TextMeasurer> measurer = latin;
  EXPECT_GT(measurer->Advance(U'\u0628', 20, FontStyle::Normal), 0);
}

TEST_F(FontAssetTest, DamagedFontEntriesFailOrLoseOnlyTheirFallback) {
  Add(kLatin, "font", Bytes(testing::kLatinFontPath), {{"fallbacks", {"Assets/QxRes/Font/Missing.ttf", kLatin}}});
  Add("Assets/QxRes/Font/BadList.ttf", "font", Bytes(testing::kLatinFontPath), {{"fallbacks", kArabic}});
  Add("Assets/QxRes/Font/BadItem.ttf", "font", Bytes(testing::kLatinFontPath), {{"fallbacks", {1}}});
  Add("Assets/QxRes/Font/NotAFont.ttf", "font", "these bytes are no font");
  WritePackage();
  ASSERT_EQ(BringUp(), "");
  LogCapture log;

  // A fallback that does not load is left out when first needed; naming itself changes nothing.
  auto font = Package().LoadAssetSync<Font>(kLatin).AssetObject<Font>();
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->FileIndexFor(U'\u4E2D'), -1);
  EXPECT_EQ(font->files().size(), 1u);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "[Font] " + kLatin + ": fallback Assets/QxRes/Font/Missing.ttf left out"));

  const struct {
    std::string path, error;
  } failing[] = {
      {"Assets/QxRes/Font/BadList.ttf", "[Font] Assets/QxRes/Font/BadList.ttf: \"fallbacks\" is not a list of font paths"},
      {"Assets/QxRes/Font/BadItem.ttf", "[Font] Assets/QxRes/Font/BadItem.ttf: \"fallbacks\" is not a list of font paths"},
      {"Assets/QxRes/Font/NotAFont.ttf", "[Font] Assets/QxRes/Font/NotAFont.ttf: not a font FreeType can open"},
  };
  for (const auto& c : failing) {
    AssetHandle handle = Package().LoadAssetSync<Font>(c.path);
    EXPECT_FALSE(handle.Succeeded()) << c.path;
    EXPECT_NE(handle.lastError().find(c.error), std::string::npos) << handle.lastError();
  }
}

// A big font file is mapped rather than read: FreeType reads it in place, and goes on reading
// the file it was opened on when a rebuild of the package renames a new one over it.
TEST_F(FontAssetTest, ABigFontIsMappedAndOutlivesItsFileBeingReplaced) {
  const std::string kCjk = "Assets/QxRes/Font/NotoSansCJK-Regular.ttc";
  const std::string bytes = Bytes(testing::kCjkFontPath);
  AssetEntry entry = testing::Entry(kCjk, "font", AssetRoot::Package, "files/" + kCjk, bytes.size());
  entry.hash = AssetManifest::HashBytes(bytes);
  folder_.Write(entry.file, bytes);
  AddEntry(entry);
  WritePackage();
  ASSERT_EQ(BringUp(), "");

  AssetHandle handle = Package().LoadAssetSync<FontFile>(kCjk);
  std::shared_ptr<FontFile> file = handle.AssetObject<FontFile>();
  ASSERT_NE(file, nullptr) << handle.lastError();
  const std::string stored = std::filesystem::canonical(folder_ / entry.file).string();
  EXPECT_NE(testing::ReadText("/proc/self/maps").find(stored), std::string::npos) << "not mapped";

  folder_.Write(entry.file + ".new", "not a font");
  std::filesystem::rename(folder_ / (entry.file + ".new"), folder_ / entry.file);
  // A face opened after the replacement still reads the old file.
  GlyphBitmap glyph;
  EXPECT_TRUE(file->Face(40, FontStyle::Bold).Rasterize(U'\u4E2D', glyph));
  EXPECT_GT(glyph.width, 10);
}

}  // namespace
}  // namespace nv1
