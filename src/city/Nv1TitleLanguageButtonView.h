#pragma once
// The two buttons in the title's upper-right corner, on the city canvas's own object: the
// language button (showing the current language's own name) that opens the language picker and
// the home button that offers the maker's store page. The owner shows or hides each; a click
// plays "sound_901" and calls the owner back.
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace nv1 {
class Button;
class Text;
}  // namespace nv1

namespace nv1::game {

class Nv1TitleLanguageButtonView final : public Component {
  NV1_COMPONENT(Nv1TitleLanguageButtonView)
 public:
  using Action = std::function<void()>;

  // False, with "[Nv1Title] Nv1MainMenuHud 的标题右上角按钮静态引用不完整。", when a reference is
  // missing or misplaced (each button on its root, the language text a direct child of its root).
  bool Initialize(Action onLanguage, Action onHome);
  void SetVisible(bool language, bool home);
  void Release();

  void Reflect(Reflector& r) override;

  // Fields in their declared order.
  Ref<SceneObject> languageButtonRoot;
  Ref<Button> languageButton;
  Ref<Text> languageText;
  Ref<SceneObject> homeButtonRoot;
  Ref<Button> homeButton;

 protected:
  void OnDestroy() override { Release(); }

 private:
  void HandleLanguageClicked();
  void HandleHomeClicked();
  void UnbindButtons();

  Action onLanguageRequested;
  Action onHomeRequested;
};

}  // namespace nv1::game
