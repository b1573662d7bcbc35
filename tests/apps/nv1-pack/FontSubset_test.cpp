/*
 * Checks how the package's fonts are made small. Characters are gathered from the text files of
 * given folders, a face taken from the collection is cut down to them, and the result is opened
 * again to see which glyphs survived. A last test covers storage, where fonts with equal bytes
 * share one stored file while each keeps its own manifest entry.
 */
#include "apps/nv1-pack/FontSubset.h"

#include <gtest/gtest.h>

#include "apps/nv1-pack/FontCollection.h"
#include "apps/nv1-pack/PackContext.h"
#include "engine/ui/FontFile.h"
#include "tests/support/TempDirectory.h"

namespace nv1::pack {
namespace {

constexpr const char* kCollection = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

// Copies the bytes into a vector and opens the font from memory, so the cut font needs no file on
// disk.
std::shared_ptr<FontFile> Open(const std::string& bytes) {
  return FontFile::FromBytes(FileBytes(std::vector<uint8_t>(bytes.begin(), bytes.end())), "cut.otf");
}

TEST(FontSubset, TheCutFontKeepsTheTextsCharactersAndDropsTheRest) {
  const std::string face = ExtractCollectionFace(PackContext::ReadFile(kCollection), 2, kCollection);
  nv1::testing::TempDirectory dir;
  dir.Write("strings/SC/Localizable.strings", "\"A\" = \"中文 ①\";\n");
  dir.Write("tables/names.json", R"({"name": "仲間"})");
  dir.Write("tables/picture.png", "国");  // not a text file: its bytes name no character
  // The text starts with a three-byte UTF-8 sequence missing its last byte, then has two bytes
  // that are never valid UTF-8. The good character after them must still be collected.
  dir.Write("tables/broken.txt", "\xE4\xB8 \xFF\xFE 门");
  const std::set<char32_t> characters = CollectTextCharacters({dir / "strings", dir / "tables"});
  // The digit 7, the accented letter and the two full-width marks appear in none of the files
  // above, so they must be in the set whatever the texts hold.
  for (char32_t c : {U'中', U'文', U'①', U'仲', U'間', U'门', U'A', U'7', U'é', U'。', U'！'})
    EXPECT_TRUE(characters.count(c)) << "U+" << std::hex << unsigned(c);
  EXPECT_FALSE(characters.count(U'国'));

  const std::string cut = SubsetFont(face, characters, kCollection);
  // The cut font must be under a twentieth of the face: from 10 MB, less than 500 KB.
  EXPECT_LT(cut.size() * 20, face.size());
  EXPECT_EQ(FontFamilyName(cut), "Noto Sans CJK SC");
  std::shared_ptr<FontFile> font = Open(cut);
  for (char32_t c : {U'中', U'文', U'仲', U'間', U'门', U'A', U'7', U'é', U'。', U'！'})
    EXPECT_TRUE(font->HasGlyph(c)) << "U+" << std::hex << unsigned(c);
  EXPECT_FALSE(font->HasGlyph(U'国'));
  EXPECT_FALSE(font->HasGlyph(U'龍'));
}

TEST(FontSubset, AMissingFolderOrAnUnreadableFontIsAnError) {
  nv1::testing::TempDirectory dir;
  EXPECT_THROW(CollectTextCharacters({dir / "nowhere"}), PackError);
  EXPECT_THROW(SubsetFont("not a font at all", {U'A'}, "x.otf"), PackError);
}

TEST(FontSubset, FontsAlikeAreStoredOnceAndEveryPathReadsThem) {
  nv1::testing::TempDirectory dir;
  PackOptions options;
  options.content = dir / "content";
  PackContext context(options, dir / "staging");
  context.AddSharedPackageFile("Assets/Font/A.ttf", "font", "same bytes");
  context.AddSharedPackageFile("Assets/Font/B.ttf", "font", "same bytes");
  context.AddSharedPackageFile("Assets/Font/C.ttf", "font", "other bytes");
  const AssetEntry* a = context.manifest().Find("Assets/Font/A.ttf");
  const AssetEntry* b = context.manifest().Find("Assets/Font/B.ttf");
  const AssetEntry* c = context.manifest().Find("Assets/Font/C.ttf");
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(b->file, a->file);
  EXPECT_NE(c->file, a->file);
  EXPECT_FALSE(std::filesystem::exists(dir / "staging" / "files/Assets/Font/B.ttf"));
  EXPECT_EQ(nv1::testing::ReadText(dir / "staging" / a->file), "same bytes");
  EXPECT_EQ(nv1::testing::ReadText(dir / "staging" / c->file), "other bytes");
  // A path may be added once; a second time is an error even with identical bytes.
  EXPECT_THROW(context.AddSharedPackageFile("Assets/Font/A.ttf", "font", "same bytes"), PackError);
}

}  // namespace
}  // namespace nv1::pack
