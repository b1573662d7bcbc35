/*
 * Checks which localized images must exist exactly for a language, and which extra images some
 * languages have. Both lookups are plain questions about a folder code and an image name, need no
 * setup and match upper and lower case exactly. Unknown codes or names are answered with false or
 * an empty list.
 */
#include "src/app/Nv1LocalizedImageContract.h"

#include <gtest/gtest.h>

namespace nv1::game {
namespace {

TEST(Nv1LocalizedImageContractTest, ExactImagesPerLanguage) {
  struct Case {
    const char* code;
    const char* name;
    bool exact;
  };
  // Extras do not carry over between languages: icon_bestdeal is exact for PT but not ES, and
  // icon_new for ID and AR but not PT. bt_yes is exact for both ES and PT.
  const Case cases[] = {
      {"ES", "bt_yes", true},           {"ES", "bt_trainning2_gray", true}, {"ES", "title_shop", true},
      {"ES", "icon_new", false},        {"ES", "icon_bestdeal", false},     {"PT", "icon_bestdeal", true},
      {"PT", "tj_banner", true},        {"PT", "icon_new", false},          {"PT", "BT_YES", false},
      {"PT", "bt_yes", true},           {"ID", "icon_new", true},           {"ID", "tj_banner", false},
      {"AR", "icon_new", true},         {"AR", "bt_bank_gray", true},       {"AR", "icon_greatdeal", false},
      {"AR", "", false},                {"AR", "loading_text", false},      {"JA", "bt_yes", false},
      {"EN", "bt_yes", false},          {"SC", "icon_new", false},          {"es", "bt_yes", false},
      {"", "bt_yes", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Nv1LocalizedImageContract::RequiresExactLocalizedUiSprite(c.code, c.name), c.exact)
        << c.code << " " << c.name;
  }
}

TEST(Nv1LocalizedImageContractTest, ExtrasOnlyForTheThreeLanguagesThatHaveThem) {
  using Names = Nv1LocalizedImageContract::NameList;
  // The lists are compared in order, so reordering the names fails the test too.
  EXPECT_EQ(Nv1LocalizedImageContract::GetAdditionalColorUiSpriteNames("PT"),
            (Names{"icon_bestdeal", "icon_greatdeal", "tj_banner"}));
  EXPECT_EQ(Nv1LocalizedImageContract::GetAdditionalColorUiSpriteNames("ID"), (Names{"icon_new"}));
  EXPECT_EQ(Nv1LocalizedImageContract::GetAdditionalColorUiSpriteNames("AR"), (Names{"icon_new"}));
  for (const char* code : {"ES", "EN", "TC", "pt", ""})
    EXPECT_TRUE(Nv1LocalizedImageContract::GetAdditionalColorUiSpriteNames(code).empty()) << code;
  EXPECT_EQ(Nv1LocalizedImageContract::LocalizedFlashTextSpriteNames(), (Names{"loading_text", "ui_start"}));
}

}  // namespace
}  // namespace nv1::game
