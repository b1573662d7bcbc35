/*
 * Fills a rating prompt that carries two complete button groups and shows one of them. Initialize
 * stores the callbacks, checks the references, writes the same texts into both groups, fits each
 * group's details text and binds the five buttons. A press goes through a small handler to
 * ClosePressed with the matching stored callback. Both rate buttons share one handler, as do both
 * later buttons, so the answer does not depend on which group was shown.
 */
#include "src/ui/Nv1RateViewController.h"

#include <algorithm>

#include "engine/assets/Reflector.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/Text.h"
#include "src/app/Nv1LanguageSettings.h"

namespace nv1::game {

void Nv1RateViewController::Reflect(Reflector& r) {
  r.Field("titleText", titleText);
  r.Field("twoButtonGroup", twoButtonGroup);
  r.Field("twoDetailsText", twoDetailsText);
  r.Field("twoRateButton", twoRateButton);
  r.Field("twoRateButtonText", twoRateButtonText);
  r.Field("twoLaterButton", twoLaterButton);
  r.Field("twoLaterButtonText", twoLaterButtonText);
  r.Field("threeButtonGroup", threeButtonGroup);
  r.Field("threeDetailsText", threeDetailsText);
  r.Field("threeRateButton", threeRateButton);
  r.Field("threeRateButtonText", threeRateButtonText);
  r.Field("threeLaterButton", threeLaterButton);
  r.Field("threeLaterButtonText", threeLaterButtonText);
  r.Field("threeNeverButton", threeNeverButton);
  r.Field("threeNeverButtonText", threeNeverButtonText);
}

bool Nv1RateViewController::Initialize(const std::string& title, const std::string& details,
                                       const std::string& rateNow, const std::string& rateLater,
                                       const std::string& rateNever, bool showNeverButton, Action ownerOnClosed,
                                       Action ownerOnRateNow, Action ownerOnRateLater, Action ownerOnRateNever) {
  BeginInitialize(std::move(ownerOnClosed));
  onRateNow = std::move(ownerOnRateNow);
  onRateLater = std::move(ownerOnRateLater);
  onRateNever = std::move(ownerOnRateNever);
  // FitDetails uses each group's VerticalLayoutGroup without a check of its own, so a group
  // lacking that component has to be refused here, like a missing reference. The two groups are
  // tested first, because GetComponent is called through them.
  const bool groups = twoButtonGroup && threeButtonGroup && twoButtonGroup->GetComponent<VerticalLayoutGroup>() &&
                      threeButtonGroup->GetComponent<VerticalLayoutGroup>();
  if (!titleText || !groups || !twoDetailsText || !twoRateButton || !twoRateButtonText || !twoLaterButton ||
      !twoLaterButtonText || !threeDetailsText || !threeRateButton || !threeRateButtonText || !threeLaterButton ||
      !threeLaterButtonText || !threeNeverButton || !threeNeverButtonText) {
    Log::Error("[Nv1RateViewController] prefab 静态引用不完整。", sceneObject());
    return false;
  }
  titleText->SetText(title);
  // This is only the starting size: FitDetails reads it back from the text and shrinks from there,
  // so it must be set before the fitting below.
  const int size = Nv1LanguageSettings::CurrentLanguage() == Qx_Language_Type::Japanese ? JapaneseDetailsFontSize
                                                                                      : DefaultDetailsFontSize;
  for (Text* text : {twoDetailsText.get(), threeDetailsText.get()}) {
    text->SetText(details);
    text->SetFontSize(size);
  }
  twoRateButtonText->SetText(rateNow);
  threeRateButtonText->SetText(rateNow);
  twoLaterButtonText->SetText(rateLater);
  threeLaterButtonText->SetText(rateLater);
  threeNeverButtonText->SetText(rateNever);
  twoButtonGroup->SetActive(!showNeverButton);
  threeButtonGroup->SetActive(showNeverButton);
  // Both groups are fitted, the hidden one too. The texts, font size and active states have to be
  // in place first, since the fit measures the details text and ends with a rebuild of the group.
  FitDetails(twoButtonGroup.get(), twoDetailsText.get());
  FitDetails(threeButtonGroup.get(), threeDetailsText.get());
  for (Button* button : {twoRateButton.get(), twoLaterButton.get(), threeRateButton.get(), threeLaterButton.get(),
                         threeNeverButton.get()})
    TrySetSprite(dynamic_cast<Image*>(button->targetGraphic()), "bt_rate");
  // Removing the listeners before adding them keeps a repeated Initialize from binding a button
  // twice, which would run its handler twice for one press.
  UnbindButtons();
  twoRateButton->onClick().AddListener(this, &Nv1RateViewController::OnRateNow);
  threeRateButton->onClick().AddListener(this, &Nv1RateViewController::OnRateNow);
  twoLaterButton->onClick().AddListener(this, &Nv1RateViewController::OnRateLater);
  threeLaterButton->onClick().AddListener(this, &Nv1RateViewController::OnRateLater);
  threeNeverButton->onClick().AddListener(this, &Nv1RateViewController::OnRateNever);
  return true;
}

// Gives the details text the height its siblings leave over, then lowers its font size one step at
// a time until it fits. With a group 400 high, padding of 20 at top and bottom, spacing 10 and
// three other children of 60 each, 400 - 40 - 30 - 180 leaves 150 for the text.
void Nv1RateViewController::FitDetails(SceneObject* group, Text* details) {
  auto* layout = group->GetComponent<VerticalLayoutGroup>();
  // Spacing lies only between children, hence one gap fewer than there are children; the max keeps
  // an empty group from counting a negative gap.
  float free = group->rectTransform()->rect().height - float(layout->padding().top) - float(layout->padding().bottom) -
               layout->spacing() * float(std::max<int>(int(group->childCount()) - 1, 0));
  for (size_t i = 0; i < group->childCount(); ++i) {
    SceneObject* child = group->GetChild(i);
    if (child == details->sceneObject()) continue;
    // A sibling takes the larger of its minimum and preferred heights, and the 0 keeps a negative
    // value from adding space. A child without a LayoutElement is counted as taking none, and a
    // child's active state is not looked at.
    if (auto* element = child->GetComponent<LayoutElement>())
      free -= std::max({element->minHeight(), element->preferredHeight(), 0.0f});
  }
  // The size never goes below the minimum, so a very long text stops at 22 even if it is still too
  // tall. The half unit in the loop's test keeps a tiny rounding excess from costing a font step.
  int size = std::max(details->fontSize(), MinimumDetailsFontSize);
  details->SetFontSize(size);
  while (details->preferredHeight() > free + 0.5f && size > MinimumDetailsFontSize) details->SetFontSize(--size);
  LayoutRebuilder::ForceRebuildLayoutImmediate(*group->rectTransform());
}

// The answer is handed to ClosePressed rather than called here, so that closing comes before the
// owner's callback.
void Nv1RateViewController::OnRateNow() { ClosePressed(false, onRateNow); }
void Nv1RateViewController::OnRateLater() { ClosePressed(false, onRateLater); }
void Nv1RateViewController::OnRateNever() { ClosePressed(false, onRateNever); }

// Each button is checked by itself, so this also works on a popup whose Initialize stopped at a
// missing reference.
void Nv1RateViewController::UnbindButtons() {
  for (Button* button : {twoRateButton.get(), threeRateButton.get()})
    if (button) button->onClick().RemoveListener(this, &Nv1RateViewController::OnRateNow);
  for (Button* button : {twoLaterButton.get(), threeLaterButton.get()})
    if (button) button->onClick().RemoveListener(this, &Nv1RateViewController::OnRateLater);
  if (threeNeverButton) threeNeverButton->onClick().RemoveListener(this, &Nv1RateViewController::OnRateNever);
}

}  // namespace nv1::game
