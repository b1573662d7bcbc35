#pragma once
// The HP bar floating over a battle character: a background and two fills in one sorting
// group. The red fill shows the lagging fraction and the green one the current fraction, so a
// loss shows as a red stretch that shrinks after the green. Each fill is cut at its right by
// the "Nv1/HpBarClip" shader through the renderer's property block ("_ClipRightLocalX": the
// local x right of which nothing is drawn), and redrawn only when its fraction really changed:
// no material copies and no sprite changes per frame.
//
// Characters create it once they have an animation player (Create), re-sort it with the world,
// feed it both fractions every drawn frame, hide it for untargetable characters and keep it
// inside the field.
#include "engine/core/Core.h"
#include "engine/render/Render.h"

namespace nv1::game {

class Nv1BattleHpBarView final : public Component {
  NV1_COMPONENT(Nv1BattleHpBarView)

 public:
  static constexpr const char* PrefabName = "Nv1BattleHpBar";
  static int ClipRightLocalXPropertyId();

  Nv1BattleHpBarView() { SkipFrameCallbacks(); }

  // The bar under the parent at (0, topOffsetY, 0), drawn at both fractions; null, with an
  // error, without a parent, without the template or its view, or with the view's renderers
  // missing (the copy is then destroyed).
  static Nv1BattleHpBarView* Create(SceneObject* parent, float topOffsetY, float delayedPercent, float targetPercent,
                                    int sortingOrder);

  bool Initialize(float delayedPercent, float targetPercent, int sortingOrder);
  void SetSortingOrder(int sortingOrder);
  // Both are clamped to 0..1; a layer whose fraction is unchanged is left alone.
  void SetHealthPercent(float delayedPercent, float targetPercent);
  void SetVisible(bool visible);
  // Moves the bar sideways from its place over the body (local x 0) just enough that all of it
  // lies between minX and maxX, measured in `field`'s space (the space the characters stand in).
  void KeepBetween(const Transform& field, float minX, float maxX);

  void Reflect(Reflector& r) override;

 private:
  void SetLayerPercent(SpriteRenderer* renderer, MaterialPropertyBlock& block, float percent);

  Ref<SortingGroup> sortingGroup;
  Ref<SpriteRenderer> backgroundRenderer;
  Ref<SpriteRenderer> redFillRenderer;
  Ref<SpriteRenderer> greenFillRenderer;
  MaterialPropertyBlock redMaterialProperties;
  MaterialPropertyBlock greenMaterialProperties;
  float lastDelayedPercent = -1;
  float lastTargetPercent = -1;
};

}  // namespace nv1::game
