/*
 * Turns one bonus entry into a title picture and a text: its type is mapped to a sprite name, its
 * number to a string, and both go to the widgets bound through Reflect.
 */
#include "src/city/Nv1FamePropertyEntryView.h"

#include "engine/assets/Reflector.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "src/app/QxUtility.h"
#include "src/data/QxAchievement.h"

namespace nv1::game {
namespace {

constexpr const char* kTag = "[Nv1FamePropertyEntryView] ";

}  // namespace

void Nv1FamePropertyEntryView::Reflect(Reflector& r) {
  r.Field("propertyImage", propertyImage);
  r.Field("valueText", valueText);
}

std::string Nv1FamePropertyEntryView::ResolvePropertySpriteName(HERO_PRO_TYPE type) {
  // An amount and its percent form share one picture; only the suffix added by FormatValue tells
  // them apart.
  switch (type) {
    case HERO_PRO_TYPE::HERO_PRO_HP:
    case HERO_PRO_TYPE::HERO_PRO_HP_PERCENT: return "text_hp";
    case HERO_PRO_TYPE::HERO_PRO_AP:
    case HERO_PRO_TYPE::HERO_PRO_AP_PERCENT: return "text_ap";
    case HERO_PRO_TYPE::HERO_PRO_DP:
    case HERO_PRO_TYPE::HERO_PRO_DP_PERCENT: return "text_dp";
    case HERO_PRO_TYPE::HERO_PRO_CRI: return "text_cri";
    case HERO_PRO_TYPE::HERO_PRO_ATKSPEED: return "text_spd";
    case HERO_PRO_TYPE::HERO_PRO_CRIDMG: return "text_dmg";
    default: return {};
  }
}

std::string Nv1FamePropertyEntryView::FormatValue(const QxAchievementBufferEntry& entry) {
  // The brackets round the conditional are needed: + binds tighter than ?:, which would otherwise
  // take the whole joined string as its condition.
  return "+ " + std::to_string(entry.value) + (entry.isPercent ? "%" : "");
}

bool Nv1FamePropertyEntryView::Initialize(const QxAchievementBufferEntry* entry) {
  if (!entry) {
    Log::Error(std::string(kTag) + "属性数据为空。", sceneObject());
    return false;
  }
  if (!propertyImage || !valueText) {
    Log::Error(std::string(kTag) + "prefab 引用不完整。", sceneObject());
    return false;
  }
  const std::string spriteName = ResolvePropertySpriteName(entry->propertyType);
  std::shared_ptr<Sprite> sprite;
  // An empty name skips the load. A failed load also leaves the picture as it was, yet the value
  // is still written and the result is true.
  if (!spriteName.empty() && QxUtility::QxTryLoadUiSprite(spriteName, sprite)) propertyImage->SetSprite(sprite);
  valueText->SetText(FormatValue(*entry));
  return true;
}

}  // namespace nv1::game
