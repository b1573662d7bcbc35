#pragma once
// The battle's heads-up display, created by the battle screen when loading ends: the selected
// hero's skill buttons with their cooldown masks, the pause button, a black strip over a display
// notch, and the modal root under which the pause view and the result modals are placed.
//
// Its template's seven references are checked once, in Initialize; without them, or with a
// notch strip that breaks its contract (the canvas's first child, opaque black, a raycast target
// that swallows taps on the strip), it logs the error and stays inert. The skill root arranges
// its buttons itself; the notch moves the whole root right (a left notch) or the pause button
// left (a right notch). The display polls the notch service every frame but lays itself out
// again only on the service's change event.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Core.h"
#include "engine/ui/UI.h"

namespace nv1::game {

class Nv1BattleSkillButtonView;
class QxChar;
class QxSkillInfo;

class Nv1BattleHudController final : public Component {
  NV1_COMPONENT(Nv1BattleHudController)

 public:
  static constexpr const char* PrefabName = "Nv1BattleHud";
  // Notch insets up to this many canvas units count as no notch.
  static constexpr float MinVisibleSafeAreaInsetCanvasUnits = 0.01f;

  using PauseCallback = std::function<void()>;
  using SkillCallback = std::function<void(const std::shared_ptr<QxSkillInfo>&)>;

  void Initialize(PauseCallback onPauseClicked, SkillCallback onSkillClicked);
  // The character's skills as buttons, in skill order (none: no buttons).
  void ShowSkills(const QxChar* character);
  void ClearSkills();
  void SyncCooldown();
  void ApplySafeAreaLayout();

  // The canvas's node (parent of tutorial pointers), or null without a canvas.
  Transform* HudCanvasTransform() const;
  RectTransform* ModalRoot() const { return modalRoot.get(); }
  const std::vector<Ref<Nv1BattleSkillButtonView>>& SkillButtonViews() const { return skillButtonViews; }
  // The row of skill buttons, or null before Initialize.
  const RectTransform* SkillButtonRootRect() const { return skillButtonRootRect.get(); }
  Button* PauseButton() const { return pauseButton.get(); }
  Image* SafeAreaBackdropImage() const { return safeAreaBackdropImage.get(); }

  void Reflect(Reflector& r) override;

 protected:
  void OnEnable() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  bool CacheSafeAreaLayout();
  bool HasTemplateReferences() const;
  bool IsBackdropContractValid() const;
  void HandlePauseClicked();
  void HandleSkillClicked(const std::shared_ptr<QxSkillInfo>& skillInfo);

  Ref<Canvas> hudCanvas;
  Ref<Image> safeAreaBackdropImage;
  Ref<SceneObject> skillButtonRoot;
  Ref<Nv1BattleSkillButtonView> skillButtonTemplate;
  Ref<Button> pauseButton;
  Ref<Image> pauseButtonImage;
  Ref<RectTransform> modalRoot;
  std::vector<Ref<Nv1BattleSkillButtonView>> skillButtonViews;
  PauseCallback onPauseClicked;
  SkillCallback onSkillClicked;
  Ref<RectTransform> skillButtonRootRect;
  Ref<RectTransform> pauseButtonRect;
  Vector2 sourceSkillButtonRootPosition;
  Vector2 sourcePauseButtonPosition;
  bool hasCachedSafeAreaLayout = false;
  bool isInitialized = false;
  bool isPauseWired = false;
};

}  // namespace nv1::game
