/*
 * Swaps an English text image inside an animation for the current language's one, by matching the
 * name of the sprite each renderer shows.
 */
#include "src/anim/Nv1LocalizedFlashSpriteUtility.h"

#include "engine/render/SpriteAssetTraits.h"
#include "engine/core/SceneObject.h"
#include "engine/render/SpriteRenderer.h"
#include "src/app/Nv1LanguageSettings.h"
#include "src/app/QxUtility.h"
#include "src/data/Nv1DataFile.h"

namespace nv1::game {

bool Nv1LocalizedFlashSpriteUtility::IsCurrentLanguageFlashTextRequired() {
  return Nv1LanguageSettings::RequiresExactLocalizationResources(Nv1DataFile::CurrentLanguage());
}

bool Nv1LocalizedFlashSpriteUtility::TryApplyCurrentLanguageSprite(SceneObject* object, std::string_view sourceSpriteName) {
  if (!object || !object->IsAlive() || sourceSpriteName.empty()) return false;
  const std::string& code = Nv1DataFile::CurrentLanguage();
  // An empty language code is treated like English: having nothing to change counts as success.
  if (code.empty() || code == "EN") return true;
  const std::string folder = code == "SC" ? "TC" : code;
  const std::string path =
      std::string(QxUtility::UiImageAssetDirectory) + "/" + folder + "/" + std::string(sourceSpriteName) + ".png";
  std::shared_ptr<Sprite> sprite;
  // The image is loaded before a renderer is touched, so a failed load leaves the object as it
  // was.
  if (!QxUtility::QxTryLoadRes<Sprite>(path, sprite) || !sprite) return false;
  bool changed = false;
  for (SpriteRenderer* renderer : object->GetComponentsInChildren<SpriteRenderer>(true)) {
    if (renderer->sprite() && renderer->sprite()->name() == sourceSpriteName) {
      renderer->SetSprite(sprite);
      changed = true;
    }
  }
  return changed;
}

}  // namespace nv1::game
