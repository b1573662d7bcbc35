#pragma once
// The arena result ("Nv1ArenaView"): the enemies beaten and the progress through the arena's
// waves in percent, over a dark screen, revealed line by line with sounds (105 after the kill
// count, 104 after the progress). Its template must keep a fixed lay-out (the stretched black
// root with its button, the title at the top, two centred rows at fixed heights laid out by
// their layout groups, the rows' fonts and colours); a template that breaks it is refused with
// an error. The close button works as soon as it is shown.
#include <string>
#include <vector>

#include "src/ui/Nv1BattleModalViewController.h"

namespace nv1::game {

class Nv1ArenaViewController final : public Nv1BattleModalViewController {
  NV1_COMPONENT(Nv1ArenaViewController)

 public:
  static constexpr const char* PrefabName = "Nv1ArenaView";
  static constexpr float RootFadeDuration = 0.4f;
  static constexpr float RootTargetAlpha = 0.7f;
  static constexpr float RevealDelay = 0.2f;
  static constexpr float RevealDuration = 0.2f;
  static constexpr float SourceTitleTop = 128;
  static constexpr float SourceEnemyKilledTop = 224;
  static constexpr float SourceProgressTop = 448;
  static constexpr float SourceTextSpacing = 20;
  static constexpr int RowFontSize = 36;
  static const Color SourceProgressColor;  // (208, 148, 58) / 255

  // progress is a percentage. False, with an error, for an incomplete template or one that
  // breaks the lay-out.
  bool Initialize(int killEnemyNum, int progress, Action closedCallback);
  // Empty when the template keeps the lay-out, else what breaks it first.
  std::string StaticViewContractViolation() const;

  void Reflect(Reflector& r) override;

 protected:
  void OnShown() override;

 private:
  bool HasAllReferences() const;
  void PrepareRevealVisuals();
  Task<void> PlayRevealAsync(CancellationToken token);

  Ref<CanvasGroup> rootCanvasGroup;
  Ref<Image> resultTitleImage;
  Ref<Text> enemyKilledTitleText;
  Ref<Text> enemyKilledValueText;
  Ref<Text> progressTitleText;
  Ref<Text> progressValueText;
  std::vector<Ref<SceneObject>> revealGroups;
};

}  // namespace nv1::game
