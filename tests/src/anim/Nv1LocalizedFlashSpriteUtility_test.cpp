// Swapping a language's text image into an animation object.
#include "src/anim/Nv1LocalizedFlashSpriteUtility.h"

#include <gtest/gtest.h>

#include "engine/render/SpriteAssetTraits.h"
#include "engine/core/SceneObject.h"
#include "engine/render/SpriteRenderer.h"
#include "src/app/QuillboxTestPackage.h"
#include "src/data/Nv1DataFile.h"

namespace nv1::game {
namespace {

// Checks that an animation object gets the current language's text image on the renderers whose
// sprite carries the requested name, and that English leaves everything alone. The tests put
// images in the package, start the service, set the language, build an object with Animation and
// then call TryApplyCurrentLanguageSprite. Its result and the sprites on the renderers, read
// directly or through Names, tell what happened. The current language is static state, so each
// test sets it before asking.
class Nv1LocalizedFlashSpriteUtilityTest : public testing::QuillboxPackageTest {
 protected:
  // An animation object whose renderers show the English images: two "ui_start" renderers (one
  // on an inactive node) and one of another image.
  SceneObject* Animation() {
    auto english = Sprite::Create(std::make_shared<Texture>(2, 1, Color32{255, 255, 255, 255}));
    english->set_name("ui_start");
    auto other = Sprite::Create(std::make_shared<Texture>(2, 1, Color32{0, 0, 255, 255}));
    // This name begins with the whole of the other one, so a prefix match would wrongly replace
    // this sprite as well.
    other->set_name("ui_start_glow");
    SceneObject* root = SceneObject::Create("ui_start");
    root->AddComponent<SpriteRenderer>()->SetSprite(english);
    SceneObject* hidden = SceneObject::Create("hidden", root);
    hidden->AddComponent<SpriteRenderer>()->SetSprite(english);
    hidden->SetActive(false);
    SceneObject::Create("glow", root)->AddComponent<SpriteRenderer>()->SetSprite(other);
    english_ = english;
    other_ = other;
    return root;
  }
  static std::vector<std::string> Names(SceneObject* root) {
    std::vector<std::string> names;
    // The true argument includes inactive nodes; without it the hidden renderer would be missing
    // from the list.
    for (SpriteRenderer* r : root->GetComponentsInChildren<SpriteRenderer>(true)) names.push_back(r->sprite()->name());
    return names;
  }
  std::shared_ptr<Sprite> english_, other_;
};

TEST_F(Nv1LocalizedFlashSpriteUtilityTest, RenderersShowingTheNamedImageGetTheLanguagesOne) {
  AddImage("Assets/QxRes/UIImage/TC/ui_start.png");
  AddImage("Assets/QxRes/UIImage/FR/ui_start.png");
  Nv1QuillboxService& service = Start();
  // Loaded through the service first, so the checks below can compare sprite pointers: the utility
  // must hand out this same shared sprite.
  const auto localized = service.LoadAssetSync<Sprite>("Assets/QxRes/UIImage/TC/ui_start.png");

  // Simplified Chinese reads the traditional-Chinese images.
  Nv1DataFile::SetCurrentLanguage("SC");
  SceneObject* root = Animation();
  EXPECT_TRUE(Nv1LocalizedFlashSpriteUtility::TryApplyCurrentLanguageSprite(root, "ui_start"));
  const auto renderers = root->GetComponentsInChildren<SpriteRenderer>(true);
  EXPECT_EQ(renderers[0]->sprite(), localized);
  EXPECT_EQ(renderers[1]->sprite(), localized) << "inactive nodes too";
  EXPECT_EQ(renderers[2]->sprite(), other_);

  Nv1DataFile::SetCurrentLanguage("FR");
  EXPECT_FALSE(Nv1LocalizedFlashSpriteUtility::TryApplyCurrentLanguageSprite(Animation(), "ui_start_glow"))
      << "no French glow image";
  // The French ui_start image exists, so only the name check on the glow node can make this call
  // fail. The root's own renderers lie above the node passed in and must stay as they were.
  SceneObject* unrelated = Animation();
  EXPECT_FALSE(Nv1LocalizedFlashSpriteUtility::TryApplyCurrentLanguageSprite(unrelated->Find("glow"), "ui_start"))
      << "the image loads, but no renderer shows that name";
  EXPECT_EQ(Names(unrelated), (std::vector<std::string>{"ui_start", "ui_start", "ui_start_glow"}));
}

TEST_F(Nv1LocalizedFlashSpriteUtilityTest, EnglishChangesNothingAndLoadsNothing) {
  AddImage("Assets/QxRes/UIImage/EN/ui_start.png");
  Nv1QuillboxService& service = Start();
  // An empty language code is treated like English: the call reports success because the object
  // already shows the right image.
  for (const char* code : {"EN", ""}) {
    Nv1DataFile::SetCurrentLanguage(code);
    SceneObject* root = Animation();
    EXPECT_TRUE(Nv1LocalizedFlashSpriteUtility::TryApplyCurrentLanguageSprite(root, "ui_start")) << code;
    EXPECT_EQ(root->GetComponent<SpriteRenderer>()->sprite(), english_);
  }
  // The English image is in the package, so an empty owner list shows it was never requested, not
  // that it could not be found.
  EXPECT_TRUE(service.AssetOwnersOf("Assets/QxRes/UIImage/EN/ui_start.png").empty());
  // The language is still the empty code here, for which a valid call succeeds; a null root or an
  // empty name is therefore refused even when there is nothing to swap.
  EXPECT_FALSE(Nv1LocalizedFlashSpriteUtility::TryApplyCurrentLanguageSprite(nullptr, "ui_start"));
  EXPECT_FALSE(Nv1LocalizedFlashSpriteUtility::TryApplyCurrentLanguageSprite(Animation(), ""));
}

TEST_F(Nv1LocalizedFlashSpriteUtilityTest, OnlyTheExactLanguagesRequireTheirTextImages) {
  for (const char* code : {"PT", "ES", "ID", "AR"}) {
    Nv1DataFile::SetCurrentLanguage(code);
    EXPECT_TRUE(Nv1LocalizedFlashSpriteUtility::IsCurrentLanguageFlashTextRequired()) << code;
  }
  // SC counts as not required even though it borrows the TC images.
  for (const char* code : {"EN", "SC", "TC", "JA", "KO", "FR", "DE"}) {
    Nv1DataFile::SetCurrentLanguage(code);
    EXPECT_FALSE(Nv1LocalizedFlashSpriteUtility::IsCurrentLanguageFlashTextRequired()) << code;
  }
}

}  // namespace
}  // namespace nv1::game
