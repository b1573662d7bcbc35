#pragma once
// The loading view the battle screen shows while it builds a battle: a tip text, a portrait
// ("loading_{imageId}" of the tip, portrait 1 without a tip) and the looping loading animation
// "mov_loading" in a presenter. Its content is laid out for 1334 x 751.5493 units (the earlier
// edition's 640 rows at 1.1742958) and shrinks to fit a smaller view, never growing.
#include <memory>

#include "engine/core/Core.h"
#include "engine/ui/UI.h"

namespace nv1::game {

class Nv1FlashRenderTexturePresenter;
class TipsInfo;

class Nv1BattleLoadingViewController final : public Component {
  NV1_COMPONENT(Nv1BattleLoadingViewController)

 public:
  static constexpr const char* PrefabName = "Nv1BattleLoadingView";
  static constexpr float SourceToDesignScale = 1.1742958f;
  static constexpr float ContentDesignWidth = 1334;
  static constexpr float ContentDesignHeight = 751.5493f;  // 640 x 1.1742958
  static constexpr const char* LoadingFlashName = "mov_loading";

  Nv1BattleLoadingViewController() { SkipFrameCallbacks(); }

  // The tip may be none.
  void Initialize(const std::shared_ptr<TipsInfo>& tip);
  void RefreshContentScale();
  // Run by the presenter on the animation it creates: the language's text image, and the
  // drawn content centred on the object's starting position.
  static void ConfigureLoadingFlash(SceneObject* flashObject);

  Image* PortraitImage() const { return portraitImage.get(); }
  Text* TipsText() const { return tipsText.get(); }
  RectTransform* ContentRoot() const { return contentRootTransform.get(); }
  Nv1FlashRenderTexturePresenter* LoadingFlashPresenter() const { return loadingFlashPresenter.get(); }

  void Reflect(Reflector& r) override;

 protected:
  void OnRectTransformDimensionsChange() override;

 private:
  Ref<RectTransform> contentRootTransform;
  Ref<Image> portraitImage;
  Ref<Text> tipsText;
  Ref<Nv1FlashRenderTexturePresenter> loadingFlashPresenter;
};

}  // namespace nv1::game
