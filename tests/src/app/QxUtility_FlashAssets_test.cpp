// Where animation templates and sprites lie: the sprite group rules and the loaders.
#include <gtest/gtest.h>

#include "engine/render/SpriteAssetTraits.h"
#include "tests/src/app/QuillboxTestPackage.h"

namespace nv1::game::testing {
namespace {

// The rows pin the order of the rules: "char" with digits anywhere in the name, then "foe" with
// digits, then the fixed prefixes, and "misc" when nothing applies. The group names the folder a
// sprite is loaded from, so changing the order would make stored sprites unfindable.
TEST(QxUtilityFlashPathsTest, SpriteGroupsFollowTheFirstRuleThatApplies) {
  struct Case {
    const char* sprite;
    const char* group;
  };
  const Case cases[] = {
      {"char12_arm+3", "char12"},
      {"eff_char3_fire", "char3"},  // the character rule before the effect rule
      {"foe7_head", "foe7"},
      {"eff_foe2_smoke", "foe2"},
      {"char1_foe2", "char1"},
      {"eff_hit", "eff"},
      {"mov_common_dust", "mov_common"},
      {"UI_arrow", "ui"},
      {"ui_start", "ui"},
      {"Eff_hit", "misc"},
      {"Mov_x", "misc"},
      {"charm_5", "misc"},  // "char" followed by a letter, and no later "char"
      {"charm_char7", "char7"},
      {"xchar5y", "char5"},  // the prefix need not start the name
      {"Char5", "misc"},
      {"loading_text", "misc"},
      {"", "misc"},
  };
  for (const Case& c : cases) EXPECT_EQ(QxUtility::ResolveFlashSpriteGroup(c.sprite), c.group) << c.sprite;
}

// The digits are kept as text, so "char012_arm" gives "char012" and not "char12". In "foefoe3" the
// first "foe" has no digit after it, and the search goes on to the second.
TEST(QxUtilityFlashPathsTest, IdGroupIsThePrefixAndTheDigitsAfterIt) {
  struct Case {
    const char* sprite;
    const char* prefix;
    bool found;
    const char* group;
  };
  const Case cases[] = {
      {"char012_arm", "char", true, "char012"},
      {"foe", "foe", false, ""},
      {"foe_7", "foe", false, ""},
      {"a_foe99", "foe", true, "foe99"},
      {"foefoe3", "foe", true, "foe3"},
  };
  for (const Case& c : cases) {
    // The stale value shows that a failed match clears the output instead of leaving it alone.
    std::string group = "stale";
    EXPECT_EQ(QxUtility::TryExtractIdGroup(c.sprite, c.prefix, group), c.found) << c.sprite;
    EXPECT_EQ(group, c.group) << c.sprite;
  }
}

// Templates lie in one flat folder, while a sprite path has its group as an extra folder. The file
// name keeps the whole sprite name, including a suffix such as "+3".
TEST(QxUtilityFlashPathsTest, PathsOfTemplatesAndSprites) {
  EXPECT_EQ(QxUtility::QxBuildFlashGoPrefabPath("mov_loading"), "Assets/QxRes/FlashGO_nv1/mov_loading.prefab");
  EXPECT_EQ(QxUtility::QxBuildFlashSpritePath("char12_arm+3"),
            "Assets/QxRes/FlashRuntime_nv1/sprite/char12/char12_arm+3.png");
  EXPECT_EQ(QxUtility::QxBuildFlashSpritePath("eff_hit"), "Assets/QxRes/FlashRuntime_nv1/sprite/eff/eff_hit.png");
}

using QxUtilityFlashAssetsTest = QuillboxPackageTest;

TEST_F(QxUtilityFlashAssetsTest, TemplatesAndSpritesLoadFromTheirFolders) {
  AddTemplate("Assets/QxRes/FlashGO_nv1/mov_eff_23.prefab", "mov_eff_23");
  AddImage("Assets/QxRes/FlashRuntime_nv1/sprite/eff/eff_hit.png");
  // The name starts with "eff_" but the image lies in char3, because the character rule is applied
  // first.
  AddImage("Assets/QxRes/FlashRuntime_nv1/sprite/char3/eff_char3_fire.png");
  // Lies in the wrong folder for its name: never found.
  AddImage("Assets/QxRes/FlashRuntime_nv1/sprite/eff/Eff_hit.png");
  Start();
  // After the switch, an asset loaded outside a scope belongs to the active scene, which the owner
  // check below relies on.
  SwitchScene("GameScene");

  auto effect = QxUtility::QxLoadFlashGoPrefab("mov_eff_23");
  ASSERT_TRUE(effect);
  EXPECT_EQ(effect->root()->name(), "mov_eff_23");
  EXPECT_EQ(service_->AssetOwnersOf("Assets/QxRes/FlashGO_nv1/mov_eff_23.prefab"),
            std::set<std::string>{ActiveSceneOwner()});

  std::shared_ptr<Sprite> sprite;
  EXPECT_TRUE(QxUtility::QxTryLoadFlashSprite("eff_hit", sprite));
  EXPECT_TRUE(sprite);
  EXPECT_TRUE(QxUtility::QxTryLoadFlashSprite("eff_char3_fire", sprite));
  // The sprite still holds the image loaded above, so the null check after the next call proves
  // that a miss clears it. "Eff_hit" resolves to the group "misc", so the file in the eff folder
  // is not considered.
  log().Clear();
  EXPECT_FALSE(QxUtility::QxTryLoadFlashSprite("Eff_hit", sprite));
  EXPECT_EQ(sprite, nullptr);
  EXPECT_FALSE(QxUtility::QxTryLoadFlashSprite("", sprite));
  EXPECT_TRUE(log().Records().empty()) << "optional sprites miss silently";

  // Unlike sprites, a missing template does warn. The log was empty until here, so the one message
  // comes from this call.
  EXPECT_EQ(QxUtility::QxLoadFlashGoPrefab("mov_eff_404"), nullptr);
  EXPECT_EQ(log().Messages(LogLevel::Warning),
            std::vector<std::string>{"Nv1 Quillbox load failed: Assets/QxRes/FlashGO_nv1/mov_eff_404.prefab"});
}

}  // namespace
}  // namespace nv1::game::testing
