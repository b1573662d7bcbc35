/*
 * Hands each portrait place its hero and passes refreshes and input switching on to all of them.
 * Initialize must succeed first, as Refresh and SetInteractionEnabled do nothing until it has.
 */
#include "src/city/Nv1GangRoleChooseView.h"

#include "engine/assets/Reflector.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "src/city/Nv1GangHeroButtonView.h"
#include "src/data/QxHero.h"

namespace nv1::game {

void Nv1GangRoleChooseView::Reflect(Reflector& r) { r.Field("heroButtons", heroButtons); }

void Nv1GangRoleChooseView::Initialize(Nv1GangViewController* owner, const std::vector<std::shared_ptr<QxHero>>& heroes) {
  // Cleared first, so a repeated call that finds the places incomplete also ends an earlier
  // successful setup.
  initialized = false;
  bool complete = heroButtons.size() == HeroButtonCount;
  for (const Ref<Nv1GangHeroButtonView>& button : heroButtons) complete = complete && button;
  if (!complete) {
    Log::Error("[Nv1GangRoleChooseView] prefab 必须绑定 8 个角色头像格。", sceneObject());
    return;
  }
  initialized = true;
  // With 5 heroes, places 5 to 7 are initialized with null.
  for (size_t i = 0; i < heroButtons.size(); ++i) heroButtons[i]->Initialize(owner, i < heroes.size() ? heroes[i] : nullptr);
}

void Nv1GangRoleChooseView::Refresh() {
  if (!initialized) return;
  for (const Ref<Nv1GangHeroButtonView>& button : heroButtons)
    if (button) button->Refresh();
}

void Nv1GangRoleChooseView::SetInteractionEnabled(bool enabled) {
  if (!initialized) return;
  for (const Ref<Nv1GangHeroButtonView>& button : heroButtons)
    if (button) button->SetInteractionEnabled(enabled);
}

// Does not depend on Initialize: a bound place gives its rectangle even before that.
RectTransform* Nv1GangRoleChooseView::GetHeroRect(int heroIndex) const {
  if (heroIndex < 0 || heroIndex >= static_cast<int>(heroButtons.size()) || !heroButtons[heroIndex]) return nullptr;
  return heroButtons[heroIndex]->rectTransform();
}

}  // namespace nv1::game
