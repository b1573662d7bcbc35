/*
 * Runs the splash from choice of picture to removal. Initialize must succeed before the view is
 * shown; after that, either Close removes it or ShowFailure writes on it.
 */
#include "src/startup/Nv1StartupView.h"

#include <algorithm>

#include "engine/assets/Reflector.h"
#include "engine/render/SpriteAssetTraits.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Font.h"
#include "engine/ui/TextMeasurerAsset.h"

namespace nv1::game {

bool Nv1StartupView::Initialize() {
  if (!launchImage || !phoneSprite || !tabletSprite) {
    Log::Error("[Nv1StartupView] prefab 静态引用不完整。", sceneObject());
    return false;
  }
  const int width = Screen::width();
  const int height = Screen::height();
  // Besides rejecting a useless size, this keeps the division below from having a zero divisor.
  if (width < 1 || height < 1) {
    Log::Error("[Nv1StartupView] 当前屏幕尺寸无效，无法选择启动图。", sceneObject());
    return false;
  }
  // Portrait and landscape alike: the longer side over the shorter one, in single precision.
  const float ratio = static_cast<float>(std::max(width, height)) / static_cast<float>(std::min(width, height));
  // The comparison is strict: 2048x1536 gives about 1.33 and the tablet picture, 1920x1080 about
  // 1.78 and the phone one, and exactly 1.5 also takes the phone one.
  launchImage->SetSprite(ratio < TabletLandscapeAspectUpperBound ? tabletSprite : phoneSprite);
  launchImage->SetPreserveAspect(false);
  // Activated last, so a failed check leaves the object's active state as it was.
  sceneObject()->SetActive(true);
  return true;
}

void Nv1StartupView::Close() {
  sceneObject()->SetActive(false);
  Object::Destroy(sceneObject());
}

void Nv1StartupView::ShowFailure(const std::string& message, std::shared_ptr<TextMeasurer> font) {
  // The failure line is optional, so without it the message is dropped here.
  if (!failureText) return;
  if (!failureText->font() && font) failureText->SetFont(std::move(font));
  failureText->SetText(message);
  // Only the line's own object is activated, not the splash around it.
  failureText->sceneObject()->SetActive(true);
}

std::shared_ptr<TextMeasurer> Nv1StartupView::SystemFallbackFont() {
  // The list is built on the first call and reused afterwards.
  static const std::vector<std::string> kFiles = {
      "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
      "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
      "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
      "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf",
  };
  return Font::FromFilePaths("SystemFallback", kFiles);
}

void Nv1StartupView::Reflect(Reflector& r) {
  r.Field("launchImage", launchImage);
  r.Field("phoneSprite", phoneSprite);
  r.Field("tabletSprite", tabletSprite);
  r.Field("failureText", failureText);
}

}  // namespace nv1::game
