/*
 * Switches one panel between three exclusive blocks: a tip, a skill and a stat bonus. Initialize
 * must succeed first, as it finds the animation and the row layouts and sets the reading
 * direction; until then the two Show methods do nothing. ShowTalent picks the block from the
 * point's buffer type, fills it and replays the pop animation, and falls back to the tip for a
 * type it has no look for.
 */
#include "src/city/Nv1TalentDetailsView.h"

#include "engine/assets/Reflector.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "src/app/Nv1LanguageSettings.h"
#include "src/app/QxGameLocaleString.h"
#include "src/app/QxUtility.h"
#include "src/city/Nv1GangWidgetUtility.h"
#include "src/data/QxDataManager.h"
#include "src/data/QxSkill.h"
#include "src/data/TalentPoint.h"
#include "src/ui/Nv1PopAnimationView.h"

namespace nv1::game {
namespace {

constexpr const char* kTag = "[Nv1TalentDetailsView] ";

// The row layouts have no template reference of their own and are reached through a text inside
// each row. Moving such a text under another parent in the prefab makes this return null, and
// Initialize then fails.
HorizontalLayoutGroup* LayoutOnParentOf(const Ref<Text>& text) {
  Transform* parent = text ? text->transform()->parent() : nullptr;
  return parent ? parent->sceneObject()->GetComponent<HorizontalLayoutGroup>() : nullptr;
}

// How one stat bonus is drawn: the sprite names of its icon and its word, and what follows the
// number.
struct PropertyLook {
  TALENT_BUFFER_TYPE kind;
  const char* icon;
  const char* title;
  const char* suffix;
};

// A buffer type missing here is reported as unsupported by ShowTalent, so a new stat needs a row
// in this table. Skill points are handled before the lookup and have none.
constexpr PropertyLook kPropertyLooks[] = {
    {TALENT_BUFFER_TYPE::TALENT_BUFFER_TYPE_ADD_HP, "bt_att_hp", "text_hp", ""},
    {TALENT_BUFFER_TYPE::TALENT_BUFFER_TYPE_ADD_AP, "bt_att_ap", "text_ap", ""},
    {TALENT_BUFFER_TYPE::TALENT_BUFFER_TYPE_ADD_DP, "bt_att_dp", "text_dp", ""},
    {TALENT_BUFFER_TYPE::TALENT_BUFFER_TYPE_ADD_CRI, "bt_att_cri", "text_cri", "%"},
};

}  // namespace

void Nv1TalentDetailsView::Reflect(Reflector& r) {
  r.Field("initialRoot", initialRoot);
  r.Field("initialText", initialText);
  r.Field("skillRoot", skillRoot);
  r.Field("skillNameText", skillNameText);
  r.Field("skillDescriptionText", skillDescriptionText);
  r.Field("skillCostLabelText", skillCostLabelText);
  r.Field("skillCostValueText", skillCostValueText);
  r.Field("propertyRoot", propertyRoot);
  r.Field("propertyIconImage", propertyIconImage);
  r.Field("propertyTitleImage", propertyTitleImage);
  r.Field("propertyValueText", propertyValueText);
  r.Field("propertyCostLabelText", propertyCostLabelText);
  r.Field("propertyCostValueText", propertyCostValueText);
}

bool Nv1TalentDetailsView::Initialize() {
  // Cleared first, so a repeated call that fails leaves the view refusing to show anything, even
  // if an earlier one succeeded.
  isInitialized = false;
  detailsPopAnimation = sceneObject()->GetComponent<Nv1PopAnimationView>();
  if (!detailsPopAnimation) {
    Log::Error(std::string(kTag) + "DetailsPanel 缺少 Nv1PopAnimationView。", sceneObject());
    return false;
  }
  if (!initialRoot || !initialText || !skillRoot || !skillNameText || !skillDescriptionText || !skillCostLabelText ||
      !skillCostValueText || !propertyRoot || !propertyIconImage || !propertyTitleImage || !propertyValueText ||
      !propertyCostLabelText || !propertyCostValueText) {
    Log::Error(std::string(kTag) + "prefab 静态引用不完整。", sceneObject());
    return false;
  }
  skillHeaderLayout = LayoutOnParentOf(skillNameText);
  skillCostLayout = LayoutOnParentOf(skillCostLabelText);
  propertyRowLayout = LayoutOnParentOf(propertyValueText);
  propertyCostLayout = LayoutOnParentOf(propertyCostLabelText);
  if (!skillHeaderLayout || !skillCostLayout || !propertyRowLayout || !propertyCostLayout) {
    Log::Error(std::string(kTag) + "prefab 复合详情水平布局不完整。", sceneObject());
    return false;
  }
  // The language is read once per Initialize. After a language change the panel keeps its old
  // direction until it is initialized again.
  usesArabicLayout = Nv1LanguageSettings::CurrentLanguage() == Qx_Language_Type::Arabic;
  ApplyLanguageLayout();
  isInitialized = true;
  // The tip block is not touched here; its text and visibility are settled by the first
  // ShowInitialTip or ShowTalent.
  Nv1GangWidgetUtility::SetActive(skillRoot.get(), false);
  Nv1GangWidgetUtility::SetActive(propertyRoot.get(), false);
  return true;
}

void Nv1TalentDetailsView::ApplyLanguageLayout() {
  const TextAnchor side = usesArabicLayout ? TextAnchor::MiddleRight : TextAnchor::MiddleLeft;
  for (Text* text : {initialText.get(), skillNameText.get(), skillCostLabelText.get(), skillCostValueText.get(),
                     propertyCostLabelText.get(), propertyCostValueText.get(), propertyValueText.get()})
    text->SetAlignment(side);
  skillDescriptionText->SetAlignment(TextAnchor::UpperLeft);
  for (HorizontalLayoutGroup* layout :
       {skillHeaderLayout.get(), skillCostLayout.get(), propertyRowLayout.get(), propertyCostLayout.get()}) {
    // Reversing the arrangement swaps label and value within a row, while the child alignment
    // moves the whole row to the reading side. Both are set in either language, so a repeated
    // Initialize can also turn an Arabic layout back.
    layout->SetReverseArrangement(usesArabicLayout);
    layout->SetChildAlignment(side);
  }
}

// Each block is compared with the given root, so passing one of the three shows it and hides the
// other two in the same call.
void Nv1TalentDetailsView::ShowOnly(SceneObject* root) {
  Nv1GangWidgetUtility::SetActive(initialRoot.get(), root == initialRoot.get());
  Nv1GangWidgetUtility::SetActive(skillRoot.get(), root == skillRoot.get());
  Nv1GangWidgetUtility::SetActive(propertyRoot.get(), root == propertyRoot.get());
}

// Changes the block without playing the pop animation.
void Nv1TalentDetailsView::ShowInitialTip(const std::string& message) {
  if (!isInitialized) return;
  ShowOnly(initialRoot.get());
  initialText->SetText(message);
}

void Nv1TalentDetailsView::ShowTalent(const std::shared_ptr<TalentPoint>& point) {
  // A null point keeps whatever the panel shows; going back to the tip takes a call to
  // ShowInitialTip.
  if (!isInitialized || !point) return;
  const std::string cost = QxGameLocaleString::GetLocaleString("COST_STR");
  if (point->bufferType == TALENT_BUFFER_TYPE::TALENT_BUFFER_TYPE_ADD_SKILL) {
    ShowOnly(skillRoot.get());
    std::shared_ptr<QxSkill> skill = point->skill;
    if (!skill) {
      // For a skill point bufferValue is a skill id, not an amount. The lookup is needed only when
      // the point carries no skill object; if it finds nothing either, name and description stay
      // blank and the cost is still shown.
      if (auto data = QxDataManager::ShareDataManager()) skill = data->GetSkillById(point->bufferValue);
    }
    const std::string name = skill ? skill->name : std::string();
    // The colon joins the name to what follows it, so "Rage" becomes "Rage:". Arabic gets the bare
    // name, and an empty name gets no lone colon.
    skillNameText->SetText(name.empty() ? std::string() : usesArabicLayout ? name : name + ":");
    skillDescriptionText->SetText(skill ? skill->skillDetails : std::string());
    skillCostLabelText->SetText(cost);
    skillCostValueText->SetText(std::to_string(point->price));
  } else {
    const PropertyLook* look = nullptr;
    for (const PropertyLook& candidate : kPropertyLooks)
      if (candidate.kind == point->bufferType) look = &candidate;
    if (!look) {
      Log::Error(std::string(kTag) + "不支持的天赋属性类型：" + std::to_string(static_cast<int>(point->bufferType)),
                 sceneObject());
      // The tip replaces the previous point's block, so its numbers are not taken for this
      // point's. Returning here also skips the pop animation.
      ShowInitialTip(QxGameLocaleString::GetLocaleString("INIT_TALENT_TIP"));
      return;
    }
    ShowOnly(propertyRoot.get());
    Nv1GangWidgetUtility::TrySetSprite(propertyIconImage.get(), look->icon);
    Nv1GangWidgetUtility::TrySetNativeSprite(propertyTitleImage.get(), look->title);  // a wider word, a wider badge
    // A value of 5 reads "+5" for the first three stats and "+5%" for the critical one.
    propertyValueText->SetText("+" + std::to_string(point->bufferValue) + look->suffix);
    propertyCostLabelText->SetText(cost);
    propertyCostValueText->SetText(std::to_string(point->price));
  }
  detailsPopAnimation->Play();
}

}  // namespace nv1::game
