/*
 * Fills the joining-hero modal from one hero and manages the life of its animated preview.
 * Initialize sets up the base modal, rejects missing references, then writes the sprites and
 * texts, fits the details text, binds the preview and marks the modal initialized last. A preview
 * that cannot be made does not stop that sequence. The preview object and its player pointer are
 * set and cleared together, on a new bind and on destruction.
 */
#include "src/battle_ui/Nv1NewHeroJoinViewController.h"

#include "engine/assets/Reflector.h"
#include "engine/ui/LayoutRebuilder.h"
#include "src/anim/Nv1FlashAvatarRuntimeUtility.h"
#include "src/anim/Nv1FlashGoRuntimeUtility.h"
#include "src/anim/QxActorFlashGo.h"
#include "src/anim/QxActorFlashGoAction.h"
#include "src/data/MusicManager.h"
#include "src/app/QxGameLocaleString.h"
#include "src/app/QxUtility.h"
#include "src/battle/QxChar.h"
#include "src/data/QxHero.h"

namespace nv1::game {

namespace {

constexpr int SoundShown = 207;
constexpr float PreviewLoopFallbackSeconds = 1;
constexpr float PreviewLoopMaxSeconds = 10;

// `what` must not be empty, since an empty search text matches at every position and the loop
// would not end.
std::string ReplaceAll(std::string text, const std::string& what, const std::string& with) {
  // The search resumes behind the inserted text, so a replacement that contains `what` is not
  // matched again: "a" to "aa" turns "ba" into "baa" and stops.
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
  return text;
}

}  // namespace

// Initialize refuses to run unless these five references are set, so a new required field belongs
// in both places.
void Nv1NewHeroJoinViewController::Reflect(Reflector& r) {
  Nv1BattleModalViewController::Reflect(r);
  r.Field("panelImage", panelImage);
  r.Field("titleText", titleText);
  r.Field("heroPreviewRoot", heroPreviewRoot);
  r.Field("detailsText", detailsText);
  r.Field("okButtonImage", okButtonImage);
}

std::string Nv1NewHeroJoinViewController::FormatHeroDetails(const std::string& detailsTemplate,
                                                           const std::string& heroName) {
  if (detailsTemplate.empty()) return heroName;
  // With the name "Bo", "%@ is here, %s!" becomes "Bo is here, Bo!".
  return ReplaceAll(ReplaceAll(detailsTemplate, "%@", heroName), "%s", heroName);
}

bool Nv1NewHeroJoinViewController::Initialize(std::shared_ptr<QxHero> joiningHero, Action closedCallback) {
  if (!InitializeModal(std::move(closedCallback))) return false;
  if (!panelImage || !titleText || !heroPreviewRoot || !detailsText || !okButtonImage || !joiningHero) {
    Log::Error("[Nv1NewHeroJoinViewController] prefab 引用或新英雄数据不完整。", sceneObject());
    return false;
  }
  // joiningHero is empty after this move, so the code below reads the member instead.
  hero = std::move(joiningHero);
  ApplySourceSprite(panelImage.get(), "info", 1);
  std::shared_ptr<Sprite> ok;
  if (QxUtility::QxTryLoadUiSprite("bt_ok", ok)) okButtonImage->SetSprite(ok);  // the template's size stays
  titleText->SetText(QxGameLocaleString::GetLocaleString("NEW_HERO_JOIN_GANG"));
  detailsText->SetText(FormatHeroDetails(QxGameLocaleString::GetLocaleString("NEW_HERO_JOIN_GANG_DETAILS"), hero->name));
  // Runs after the text is set, because the height is measured from it.
  LayoutDetails();
  BindHeroPreview();
  MarkInitialized();
  return true;
}

void Nv1NewHeroJoinViewController::LayoutDetails() {
  detailsText->SetHorizontalOverflow(HorizontalWrapMode::Wrap);
  detailsText->SetVerticalOverflow(VerticalWrapMode::Overflow);
  RectTransform* details = detailsText->rectTransform();
  RectTransform* panel = panelImage->rectTransform();
  // The width comes first because the preferred height depends on where the lines wrap; a panel
  // 400 wide gives 360.
  details->SetSizeDelta({panel->rect().width * SourceDetailsMaximumWidthRatio, details->sizeDelta().y});
  details->SetSizeDelta({details->sizeDelta().x, detailsText->preferredHeight()});
  LayoutRebuilder::ForceRebuildLayoutImmediate(*panel);
}

void Nv1NewHeroJoinViewController::BindHeroPreview() {
  DisposeHeroPreview();
  const std::string name = "mov_stand_char" + std::to_string(hero->aniId);
  std::shared_ptr<Template> flashTemplate;
  if (!QxUtility::QxTryLoadRes(QxUtility::QxBuildFlashGoPrefabPath(name), flashTemplate) || !flashTemplate) {
    Log::Warning("[Nv1NewHeroJoinViewController] 缺少新英雄站姿 FlashGO: " + name, sceneObject());
    return;
  }
  // A root 300 high gives a vertical offset of -120.
  const Vector2 offset{0, PreviewRenderOffsetRatio * heroPreviewRoot->rect().height};
  QxActorFlashGo* player = Nv1FlashGoRuntimeUtility::InstantiateActorFlashGoAsRawImage(
      heroPreviewRoot.get(), "NewHero_" + std::to_string(hero->charId), 1, 0, offset, 1);
  if (!player) return;
  heroPreviewFlashGo = player;
  // The preview is taken to be the root's last child, so nothing else may be added to the root
  // between its creation and this lookup.
  heroPreviewObject = heroPreviewRoot->sceneObject()->childCount() > 0
                          ? heroPreviewRoot->sceneObject()->GetChild(heroPreviewRoot->sceneObject()->childCount() - 1)
                          : nullptr;
  // Copied so that the callback holds neither this controller nor the hero; a negative index
  // applies no avatar.
  const int skinIndex = hero->skinIndex;
  player->PlayLoop(QxActorFlashGoAction::Make(name, flashTemplate, true, PreviewLoopFallbackSeconds, PreviewLoopMaxSeconds,
                                              [skinIndex](SceneObject* root) {
                                                if (skinIndex >= 0) Nv1FlashAvatarRuntimeUtility::ApplyAvatar(root, skinIndex);
                                              }));
}

void Nv1NewHeroJoinViewController::DisposeHeroPreview() {
  // The pointer is kept locally because the reset clears the reference; with no preview the method
  // only clears the fields.
  SceneObject* preview = heroPreviewObject.get();
  heroPreviewObject.reset();
  heroPreviewFlashGo = nullptr;
  if (preview) Object::Destroy(preview);  // its presenter disposes the player
}

void Nv1NewHeroJoinViewController::OnShown() {
  QxChar::PlaySound(SoundShown);
  SetScreenButtonInteractable(true);
}

void Nv1NewHeroJoinViewController::OnBeforeClose() {
  // Without an existing music manager the modal closes silently.
  if (MusicManager* music = MusicManager::ExistingMusicManager()) music->PlaySound("sound_901", 0);
}

void Nv1NewHeroJoinViewController::OnDestroy() {
  DisposeHeroPreview();
  Nv1BattleModalViewController::OnDestroy();
}

}  // namespace nv1::game
