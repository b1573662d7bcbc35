// On the largest screen the pictures are drawn for (2340 x 1080, package.json "screen"), no
// picture of the city's screens is shown larger than its pixels, sizes the screens give at run
// time included (native sizes, fitted backgrounds, the map's sprites), which the package's
// template check cannot see.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "src/data/GameData.h"
#include "tests/src/city/CityFixture.h"
#include "tests/src/city/ScriptedIapService.h"

namespace nv1::game::testing {
namespace {

class LargestScreenPicturesTest : public CityFixture {
 protected:
  void SetUp() override {
    CityFixture::SetUp();
    mapScreen_ = {2340, 1080};
  }
  // A player past the first stage and the gang and training tutorials, on the live map.
  void OpenMapPastTheTutorials() {
    OpenMap([](GameData& save) {
      Stage(101)->bestResult = BATTLE_RESULT_LEVEL::BATTLE_RESULT_LEVEL_S;
      save.SetTutorialLearn(TUTORIAL_RECORD::TUTORIAL_RECORD_GANG);
      save.SetTutorialLearn(TUTORIAL_RECORD::TUTORIAL_RECORD_TRAIN);
      save.SetTutorialLearn(TUTORIAL_RECORD::TUTORIAL_RECORD_FAME);
    });
    city_->SetIapService(std::make_shared<ScriptedIapService>());
  }

  static bool Shown(const Component* c) { return c->isActiveAndEnabled(); }

  // Every shown picture below `root` drawn larger than its pixels on the screen, as
  // "node shown W x H, drawn W x H": images (simple, or sliced without borders, which draws them
  // whole; one keeping its aspect at the size it fits to) in screen pixels through their root
  // canvas, and sprites in world units through the canvas the city's camera matches.
  std::vector<std::string> PicturesShownLarger(const SceneObject* root) const {
    std::vector<std::string> larger;
    auto check = [&](const SceneObject* node, float w, float h, Vector2 drawn) {
      if (w > drawn.x + 1 || h > drawn.y + 1)
        larger.push_back(node->name() + " shown " + std::to_string(int(std::lround(w))) + " x " +
                         std::to_string(int(std::lround(h))) + ", drawn " + std::to_string(int(drawn.x)) + " x " +
                         std::to_string(int(drawn.y)));
    };
    for (const Image* image : root->GetComponentsInChildren<Image>(false)) {
      const std::shared_ptr<Sprite>& sprite = image->sprite();
      if (!Shown(image) || !sprite || image->color().a <= 0) continue;
      const Vector4 b = sprite->border();
      if (image->type() == ImageType::Filled) continue;
      if (image->type() == ImageType::Sliced && (b.x > 0 || b.y > 0 || b.z > 0 || b.w > 0)) continue;
      const Canvas* canvas = Canvas::FindNearest(image->sceneObject());
      if (!canvas || !(canvas = canvas->rootCanvas())) continue;
      const Vector3 scale = image->transform()->lossyScale(), canvasScale = canvas->transform()->lossyScale();
      const float toPixels = canvas->scaleFactor();
      float w = image->rectTransform()->rect().width * std::abs(scale.x / canvasScale.x) * toPixels;
      float h = image->rectTransform()->rect().height * std::abs(scale.y / canvasScale.y) * toPixels;
      const Vector2 drawn = sprite->rect().size();
      if (image->preserveAspect()) {
        const float fit = std::min(w / drawn.x, h / drawn.y);
        w = drawn.x * fit, h = drawn.y * fit;
      }
      check(image->sceneObject(), w, h, drawn);
    }
    const float worldToPixels = city_->MainMenuCanvas()->scaleFactor();
    for (const SpriteRenderer* renderer : root->GetComponentsInChildren<SpriteRenderer>(false)) {
      const std::shared_ptr<Sprite>& sprite = renderer->sprite();
      if (!Shown(renderer) || !sprite) continue;
      const Vector3 scale = renderer->transform()->lossyScale();
      const Vector2 units = sprite->rect().size() / sprite->pixelsPerUnit();
      check(renderer->sceneObject(), units.x * std::abs(scale.x) * worldToPixels, units.y * std::abs(scale.y) * worldToPixels,
            sprite->rect().size());
    }
    return larger;
  }
  std::vector<std::string> OnTheCity() const {
    std::vector<std::string> larger = PicturesShownLarger(city_->MainMenuCanvas()->sceneObject());
    for (const std::string& more : PicturesShownLarger(city_->sceneObject())) larger.push_back(more);
    return larger;
  }
};

TEST_F(LargestScreenPicturesTest, NoPictureOfTheMapOrTheCitysScreensIsShownLargerThanDrawn) {
  OpenMapPastTheTutorials();
  StepFrames(30);
  EXPECT_EQ(OnTheCity(), std::vector<std::string>{}) << "the map";
  const struct {
    const char* name;
    std::function<void(MainMenuViewController&)> open;
    std::function<Component*(MainMenuViewController&)> active;
  } screens[] = {
      {"gang", &MainMenuViewController::ShowGangView, &MainMenuViewController::ActiveGangView},
      {"shop", &MainMenuViewController::ShowShopView, &MainMenuViewController::ActiveShopView},
      {"training", &MainMenuViewController::ShowTrainView, &MainMenuViewController::ActiveTalentView},
      {"fame", &MainMenuViewController::ShowFameView, &MainMenuViewController::ActiveFameView},
      {"bank", [](MainMenuViewController& city) { city.ShowBankView(Nv1BankCurrencyType::Money); },
       &MainMenuViewController::ActiveBankView},
  };
  for (const auto& screen : screens) {
    SCOPED_TRACE(screen.name);
    TearDown();
    SetUp();
    OpenMapPastTheTutorials();
    screen.open(*city_);
    StepFrames(40);  // the slide-in
    Component* view = screen.active(*city_);
    ASSERT_TRUE(view) << "it did not open";
    EXPECT_EQ(PicturesShownLarger(view->sceneObject()), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace nv1::game::testing
