#pragma once
// The language picker the title screen opens: one row per supported language in the supported
// order, the chosen row marked, a change button (interactable only for a language other than the
// current one) and a close button. A change is never applied live: after the picker's own
// confirmation dialog the choice is stored (and the stored settings flushed), the picker waits
// for the restart with every button gone and the application quits through its ordinary quit,
// so the save on quit runs; the next start resolves the new language.
//
// The designed content (1136 x 640, a direct child of the picker's rectangle) is shrunk to fit a
// smaller picker and never enlarged. Initialize checks the template and returns false, with an
// error beginning "[Nv1Language] ", when it is unusable; the owner then destroys it. TryClose is
// refused while the restart is pending. A picker destroyed without TryClose forgets its owner's
// callback without calling it.
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "src/app/Qx_Language_Type.h"

namespace nv1 {
class Button;
class RectTransform;
class Text;
}  // namespace nv1

namespace nv1::game {

class Nv1DialogView;

// One row of the picker: the language's own name, a select button on the row itself and the
// marker shown when the row is the chosen one.
class Nv1LanguageOptionView final : public Component {
  NV1_COMPONENT(Nv1LanguageOptionView)
 public:
  using Selected = std::function<void(Qx_Language_Type)>;

  // False, with "[Nv1Language] 语言选项 prefab 静态引用不完整：<row>。" or the font error, when
  // the row cannot be used.
  bool Initialize(Selected ownerOnLanguageSelected);
  void SetSelected(bool selected);
  void SetInteractable(bool interactable);
  void Release();
  Qx_Language_Type Language() const { return language; }

  void Reflect(Reflector& r) override;

  // Fields in their declared order.
  Qx_Language_Type language = Qx_Language_Type::English;
  Ref<Button> selectButton;
  Ref<Text> languageNameText;
  Ref<SceneObject> selectedIndicator;

 protected:
  void OnDestroy() override { Release(); }

 private:
  void HandleClicked();

  Selected onLanguageSelected;
};

class Nv1LanguageSelectionView final : public Component {
  NV1_COMPONENT(Nv1LanguageSelectionView)
 public:
  using Action = std::function<void()>;

  static constexpr float DesignWidth = 1136;
  static constexpr float DesignHeight = 640;

  bool Initialize(Action ownerOnClosed);
  // Closes (the owner's callback once, then the picker's object is destroyed) unless a change
  // waits for the restart; whether it closed.
  bool TryClose();

  bool IsRestartPending() const { return isRestartPending; }
  Qx_Language_Type SelectedLanguage() const { return selectedLanguage; }
  Nv1DialogView* DialogView() const { return dialogView.get(); }

  void Reflect(Reflector& r) override;

  // Fields in their declared order (the references are set in the template).
  Ref<RectTransform> contentRootTransform;
  Ref<SceneObject> panelRoot;
  Ref<Text> titleText;
  Ref<Button> closeButton;
  Ref<SceneObject> optionsRoot;
  std::vector<Ref<Nv1LanguageOptionView>> languageOptions;
  Ref<Button> changeButton;
  Ref<Text> changeButtonText;
  Ref<Text> restartPendingText;

 protected:
  void OnRectTransformDimensionsChange() override { RefreshContentScale(); }
  void OnDestroy() override;

 private:
  void HandleLanguageSelected(Qx_Language_Type language);
  void HandleChangeClicked();
  void HandleCloseClicked();
  void ApplySelectedLanguageAndQuit();
  void EnterRestartPendingState();
  void RefreshSelection();
  void RefreshContentScale();
  bool CreateDialogView();
  bool InitializeRows();
  void ReleaseListeners();

  Action onClosed;
  Qx_Language_Type selectedLanguage = Qx_Language_Type::English;
  Ref<Nv1DialogView> dialogView;
  bool isRestartPending = false;
};

}  // namespace nv1::game
