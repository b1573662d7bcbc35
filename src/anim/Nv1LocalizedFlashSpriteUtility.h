#pragma once
// Text images inside animations (the loading animation's "loading_text", the title's "ui_start")
// are drawn in English; this swaps in the display language's image from the interface images
// ("Assets/QxRes/UIImage/<folder>/<name>.png", both Chinese languages reading "TC"). Callers
// decide what a failure means: only the languages that must ship their own images log it.
#include <string_view>

namespace nv1 {
class SceneObject;
}

namespace nv1::game {

class Nv1LocalizedFlashSpriteUtility {
 public:
  // The display language must ship its own text images ("PT", "ES", "ID", "AR").
  static bool IsCurrentLanguageFlashTextRequired();
  // Puts the language's image on every sprite renderer at or below the object (inactive ones
  // included) that shows the image named sourceSpriteName. True without changing anything in
  // English; otherwise whether a renderer was changed (false when the image does not load, or
  // when no renderer showed that name).
  static bool TryApplyCurrentLanguageSprite(SceneObject* object, std::string_view sourceSpriteName);
};

}  // namespace nv1::game
