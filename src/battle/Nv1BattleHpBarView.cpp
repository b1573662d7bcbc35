/*
 * Builds a bar from its prefab and turns two health fractions into a cut edge on each fill. Create
 * places the instance and hands it to Initialize, which checks the prefab's references before
 * setting the order and drawing both layers. Later calls go through SetHealthPercent, which
 * remembers the last fraction of each layer and passes changed ones to SetLayerPercent.
 * KeepBetween works apart from this path and touches the bar's local x alone.
 */
#include "src/battle/Nv1BattleHpBarView.h"

#include <algorithm>

#include "engine/assets/Assets.h"
#include "src/app/Nv1UiTemplate.h"
#include "src/app/QxUtility.h"

namespace nv1::game {

int Nv1BattleHpBarView::ClipRightLocalXPropertyId() {
  // The static local looks the id up once, on the first call, and later calls reuse it.
  static const int id = Shader::PropertyToID("_ClipRightLocalX");
  return id;
}

Nv1BattleHpBarView* Nv1BattleHpBarView::Create(SceneObject* parent, float topOffsetY, float delayedPercent,
                                               float targetPercent, int sortingOrder) {
  if (!parent) {
    Log::Error("[Nv1BattleHpBarView] 缺少角色血条宿主节点。");
    return nullptr;
  }
  Nv1BattleHpBarView* view = Nv1UiTemplate::Instantiate<Nv1BattleHpBarView>(
      PrefabName, parent,
      {"[Nv1BattleHpBarView] 无法加载 Nv1BattleHpBar prefab。", "[Nv1BattleHpBarView] prefab 缺少 Nv1BattleHpBarView 控制器。"});
  if (!view) return nullptr;
  SceneObject* instance = view->sceneObject();
  instance->transform()->SetLocalPosition({0, topOffsetY, 0});
  if (!view->Initialize(delayedPercent, targetPercent, sortingOrder)) {
    Object::Destroy(instance);
    return nullptr;
  }
  return view;
}

bool Nv1BattleHpBarView::Initialize(float delayedPercent, float targetPercent, int sortingOrder) {
  redMaterialProperties = MaterialPropertyBlock();
  greenMaterialProperties = MaterialPropertyBlock();
  if (!sortingGroup || !backgroundRenderer || !redFillRenderer || !greenFillRenderer) {
    Log::Error("[Nv1BattleHpBarView] prefab 固定引用不完整: " + sceneObject()->name(), sceneObject());
    return false;
  }
  SetSortingOrder(sortingOrder);
  SetHealthPercent(delayedPercent, targetPercent);
  return true;
}

void Nv1BattleHpBarView::SetSortingOrder(int sortingOrder) {
  SortingGroup* group = sortingGroup.get();
  if (group && group->sortingOrder() != sortingOrder) group->SetSortingOrder(sortingOrder);
}

void Nv1BattleHpBarView::SetHealthPercent(float delayedPercent, float targetPercent) {
  const float delayed = std::clamp(delayedPercent, 0.0f, 1.0f);
  const float target = std::clamp(targetPercent, 0.0f, 1.0f);
  // The remembered fractions start at -1, outside the clamped range, so the first call handles
  // both layers even when a fraction is 0.
  if (!Approximately(delayed, lastDelayedPercent)) {
    SetLayerPercent(redFillRenderer.get(), redMaterialProperties, delayed);
    lastDelayedPercent = delayed;
  }
  if (!Approximately(target, lastTargetPercent)) {
    SetLayerPercent(greenFillRenderer.get(), greenMaterialProperties, target);
    lastTargetPercent = target;
  }
}

void Nv1BattleHpBarView::SetLayerPercent(SpriteRenderer* renderer, MaterialPropertyBlock& block, float percent) {
  if (!renderer || !renderer->sprite()) return;
  const bool shown = percent > 0;
  renderer->SetEnabled(shown);
  if (!shown) return;
  const Sprite& sprite = *renderer->sprite();
  // Reading the renderer's block first keeps its other properties, since setting the block
  // replaces the whole of it.
  renderer->GetPropertyBlock(block);
  // Sprite pixels become local units measured from the pivot: a width of 100, pivot x 50 and 100
  // pixels per unit at 0.25 give (25 - 50) / 100 = -0.25.
  block.SetFloat(ClipRightLocalXPropertyId(), (sprite.rect().width * percent - sprite.pivot().x) / sprite.pixelsPerUnit());
  renderer->SetPropertyBlock(block);
}

void Nv1BattleHpBarView::SetVisible(bool visible) {
  SceneObject* o = sceneObject();
  if (o->activeSelf() != visible) o->SetActive(visible);
}

void Nv1BattleHpBarView::KeepBetween(const Transform& field, float minX, float maxX) {
  Transform* t = transform();
  Vector3 local = t->localPosition();
  // Going back to 0 before the bounds are read keeps the shift of an earlier call from adding to
  // this one.
  if (local.x != 0) {
    local.x = 0;
    t->SetLocalPosition(local);
  }
  if (!backgroundRenderer || !t->parent()) return;
  const Bounds drawn = backgroundRenderer->bounds();
  // A mirrored field swaps the two corners, hence the min and max below.
  const float a = field.InverseTransformPoint(drawn.min()).x, b = field.InverseTransformPoint(drawn.max()).x;
  const float left = std::min(a, b), right = std::max(a, b);
  float shift = 0;
  // A bar too wide for the range is centred on it: -20..100 in a range of 0..100 shifts by (100 -
  // 80) / 2 = 10 and overhangs both sides equally.
  if (right - left >= maxX - minX) shift = (minX + maxX - left - right) / 2;
  else if (left < minX) shift = minX - left;
  else if (right > maxX) shift = maxX - right;
  if (shift == 0) return;
  // The shift is a field distance, so it is added in field space and the result brought back to
  // the parent's space, whose scale may differ.
  Vector3 at = field.InverseTransformPoint(t->position());
  at.x += shift;
  local.x = t->parent()->InverseTransformPoint(field.TransformPoint(at)).x;
  t->SetLocalPosition(local);
}

void Nv1BattleHpBarView::Reflect(Reflector& r) {
  r.Field("sortingGroup", sortingGroup);
  r.Field("backgroundRenderer", backgroundRenderer);
  r.Field("redFillRenderer", redFillRenderer);
  r.Field("greenFillRenderer", greenFillRenderer);
}

}  // namespace nv1::game
