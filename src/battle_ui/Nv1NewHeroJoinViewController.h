#pragma once
// The joining-hero modal ("Nv1NewHeroJoinView"): "New gang member!" over a panel with the hero's
// looping stand animation (wearing its skin) and a line naming the hero. Shown, it plays sound
// 207 and can be closed at once; closing plays "sound_901". A hero without a stand animation
// is announced without a preview.
#include <memory>
#include <string>

#include "src/ui/Nv1BattleModalViewController.h"

namespace nv1::game {

class QxActorFlashGo;
class QxHero;

class Nv1NewHeroJoinViewController final : public Nv1BattleModalViewController {
  NV1_COMPONENT(Nv1NewHeroJoinViewController)

 public:
  static constexpr const char* PrefabName = "Nv1NewHeroJoinView";
  static constexpr float SourceDetailsMaximumWidthRatio = 0.9f;
  // The preview stands this share of the preview root's height below its centre.
  static constexpr float PreviewRenderOffsetRatio = -0.4f;

  // False, with an error, for an incomplete template or no hero.
  bool Initialize(std::shared_ptr<QxHero> hero, Action closedCallback);

  // Every "%@", then every "%s", of the template replaced by the name; an empty template gives
  // the name.
  static std::string FormatHeroDetails(const std::string& detailsTemplate, const std::string& heroName);

  QxActorFlashGo* HeroPreviewForTests() const { return heroPreviewObject ? heroPreviewFlashGo : nullptr; }

  void Reflect(Reflector& r) override;

 protected:
  void OnShown() override;
  void OnBeforeClose() override;
  void OnDestroy() override;

 private:
  void LayoutDetails();
  void BindHeroPreview();
  void DisposeHeroPreview();

  Ref<Image> panelImage;
  Ref<Text> titleText;
  Ref<RectTransform> heroPreviewRoot;
  Ref<Text> detailsText;
  Ref<Image> okButtonImage;
  std::shared_ptr<QxHero> hero;
  Ref<SceneObject> heroPreviewObject;         // the raw image that shows the preview
  QxActorFlashGo* heroPreviewFlashGo = nullptr;  // owned by the preview's presenter
};

}  // namespace nv1::game
