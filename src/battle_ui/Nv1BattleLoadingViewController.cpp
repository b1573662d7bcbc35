/*
 * Fills the battle loading screen once and then keeps its content scaled to whatever size the view
 * has. Initialize checks the template's references, scales the content, and sets up the tip, the
 * portrait and the animation one after another; a picture or animation that fails to load is
 * logged and hidden while the rest still appears. The flash presenter is handed
 * ConfigureLoadingFlash as a callback, which swaps in the language's text and recentres the
 * drawing. Later size changes go through RefreshContentScale alone.
 */
#include "src/battle_ui/Nv1BattleLoadingViewController.h"

#include <algorithm>
#include <string>

#include "engine/assets/Assets.h"
#include "engine/render/Render.h"
#include "src/anim/Nv1FlashRenderTexturePresenter.h"
#include "src/anim/Nv1LocalizedFlashSpriteUtility.h"
#include "src/app/QxUtility.h"
#include "src/data/Nv1DataFile.h"
#include "src/data/TipsInfo.h"

namespace nv1::game {

void Nv1BattleLoadingViewController::Initialize(const std::shared_ptr<TipsInfo>& tip) {
  if (!contentRootTransform || !portraitImage || !tipsText || !loadingFlashPresenter) {
    Log::Error("[Nv1BattleLoadingViewController] Nv1BattleLoadingView prefab 静态引用不完整。", sceneObject());
    return;
  }
  RefreshContentScale();
  tipsText->SetText(tip ? tip->content : std::string());
  tipsText->sceneObject()->SetActive(tip != nullptr);

  // The number is joined on as plain decimal without padding, so image id 7 asks for "loading_7".
  const std::string portraitName = "loading_" + std::to_string(tip ? tip->GetImageId() : 1);
  std::shared_ptr<Sprite> portrait;
  if (QxUtility::QxTryLoadUiSprite(portraitName, portrait)) {
    portraitImage->SetSprite(portrait);
    portraitImage->sceneObject()->SetActive(true);
    // The native size comes from the sprite, so this has to follow SetSprite.
    portraitImage->SetNativeSize();
  } else {
    portraitImage->sceneObject()->SetActive(false);
    Log::Error("[Nv1BattleLoadingViewController] 无法加载战斗加载立绘：" + portraitName + "。", sceneObject());
  }

  std::shared_ptr<Template> flash = QxUtility::QxLoadFlashGoPrefab(LoadingFlashName);
  if (flash) {
    loadingFlashPresenter->sceneObject()->SetActive(true);
    loadingFlashPresenter->Initialize(flash.get(), LoadingFlashName, 1, 0, 1, {}, {0, 0}, SourceToDesignScale,
                                      &Nv1BattleLoadingViewController::ConfigureLoadingFlash);
  } else {
    loadingFlashPresenter->sceneObject()->SetActive(false);
    Log::Error("[Nv1BattleLoadingViewController] 无法加载 mov_loading FlashGO。", sceneObject());
  }
}

void Nv1BattleLoadingViewController::RefreshContentScale() {
  RectTransform* view = rectTransform();
  RectTransform* content = contentRootTransform.get();
  if (!view || !content) return;
  const Rect r = view->rect();
  // An empty rect would give a scale of zero or less; the old scale stays until a size change
  // brings a usable rect.
  if (r.width <= 0 || r.height <= 0) return;
  // One factor for both axes keeps the proportions. A view 667 wide and 751.5493 high gives
  // min(0.5, 1, 1) = 0.5; one twice the design size gives min(2, 2, 1) = 1.
  const float s = std::min({r.width / ContentDesignWidth, r.height / ContentDesignHeight, 1.0f});
  content->SetLocalScale({s, s, 1});
}

void Nv1BattleLoadingViewController::OnRectTransformDimensionsChange() { RefreshContentScale(); }

void Nv1BattleLoadingViewController::ConfigureLoadingFlash(SceneObject* flashObject) {
  if (!flashObject) return;
  // A failed swap counts as an error only in a language that needs its own flash text; otherwise
  // the animation keeps the text it came with.
  if (!Nv1LocalizedFlashSpriteUtility::TryApplyCurrentLanguageSprite(flashObject, "loading_text") &&
      Nv1LocalizedFlashSpriteUtility::IsCurrentLanguageFlashTextRequired())
    Log::Error("[Nv1LocalizedFlash] Loading Flash 未能应用 " + Nv1DataFile::CurrentLanguage() + "/loading_text.png。",
               flashObject);
  const std::vector<SpriteRenderer*> renderers = flashObject->GetComponentsInChildren<SpriteRenderer>(true);
  if (renderers.empty()) return;
  // The box starts from the first renderer rather than from an empty one, which could pull the
  // origin into the union.
  Bounds drawn = renderers.front()->bounds();
  for (size_t i = 1; i < renderers.size(); ++i) drawn.Encapsulate(renderers[i]->bounds());
  Transform* t = flashObject->transform();
  const Vector3 at = t->position();
  // Moves the object by the gap between its position and the drawn centre. At x = 10 with the
  // drawing centred on 14 it moves to 6, which brings the drawing's centre to 10; z is unchanged.
  t->SetPosition(at + Vector3{at.x - drawn.center.x, at.y - drawn.center.y, 0});
}

void Nv1BattleLoadingViewController::Reflect(Reflector& r) {
  r.Field("contentRootTransform", contentRootTransform);
  r.Field("portraitImage", portraitImage);
  r.Field("tipsText", tipsText);
  r.Field("loadingFlashPresenter", loadingFlashPresenter);
}

}  // namespace nv1::game
