#pragma once
// Steps every gang and talent panel takes: showing or hiding an optional object, and putting an
// interface image by name on an image, as it is or at its native size (the image keeps its
// sprite when none loads).
#include <memory>
#include <string_view>

#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "src/app/QxUtility.h"

namespace nv1::game {

class Nv1GangWidgetUtility {
 public:
  static void SetActive(SceneObject* object, bool active) {
    if (object && object->activeSelf() != active) object->SetActive(active);
  }
  static bool TrySetSprite(Image* image, std::string_view spriteName) {
    std::shared_ptr<Sprite> sprite;
    if (!image || !QxUtility::QxTryLoadUiSprite(spriteName, sprite)) return false;
    image->SetSprite(sprite);
    return true;
  }
  static bool TrySetNativeSprite(Image* image, std::string_view spriteName) {
    std::shared_ptr<Sprite> sprite;
    if (!image || !QxUtility::QxTryLoadUiSprite(spriteName, sprite)) return false;
    image->SetSprite(sprite);
    image->SetNativeSize();
    return true;
  }
};

}  // namespace nv1::game
