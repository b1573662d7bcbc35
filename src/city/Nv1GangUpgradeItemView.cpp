/*
 * Shows what identifying the selected item costs and passes a tap on to the screen controller.
 * Refresh reduces its argument to currentItem, and that one field decides the visibility, the
 * price text and what a tap hands over. Each Refresh on an initialized panel ends in Layout, which
 * fits the price's font size before it centres the row, because the positions depend on the
 * measured text.
 */
#include "src/city/Nv1GangUpgradeItemView.h"

#include <cmath>

#include "engine/assets/Reflector.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "src/app/QxGameLocaleString.h"
#include "src/app/QxUtility.h"
#include "src/city/Nv1ContractEquality.h"
#include "src/city/Nv1GangViewController.h"
#include "src/city/Nv1GangWidgetUtility.h"
#include "src/data/QxItemInfo.h"
#include "src/ui/Nv1PopAnimationView.h"

namespace nv1::game {
namespace {

constexpr const char* kTag = "[Nv1GangUpgradeItemView] ";

}  // namespace

void Nv1GangUpgradeItemView::Reflect(Reflector& r) {
  r.Field("costRoot", costRoot);
  r.Field("costTitleText", costTitleText);
  r.Field("costIconImage", costIconImage);
  r.Field("costText", costText);
  r.Field("identifyButton", identifyButton);
  r.Field("identifyButtonImage", identifyButtonImage);
  r.Field("identifyButtonText", identifyButtonText);
}

void Nv1GangUpgradeItemView::Initialize(Nv1GangViewController* ownerController) {
  owner = ownerController;
  initialized = false;
  if (!costRoot || !costTitleText || !costIconImage || !costText || !identifyButton || !identifyButtonImage ||
      !identifyButtonText) {
    Log::Error(std::string(kTag) + "prefab 静态引用不完整。", sceneObject());
    return;
  }
  costTitleText->SetText(QxGameLocaleString::GetLocaleString("COST_STR"));
  // If the coin sprite cannot be loaded, the image keeps the sprite and size it has, and Layout
  // works with that size.
  std::shared_ptr<Sprite> coin;
  if (QxUtility::QxTryLoadUiSprite("icon_coin", coin)) {
    costIconImage->SetSprite(coin);
    costIconImage->SetNativeSize();
  }
  identifyButtonText->SetText(QxGameLocaleString::GetLocaleString("TIP_IDENTIFY_TITLE"));
  identifyButtonPopAnimation = identifyButton->sceneObject()->GetComponent<Nv1PopAnimationView>();
  if (!identifyButtonPopAnimation)
    Log::Error(std::string(kTag) + "IdentifyButton 缺少 Nv1PopAnimationView。", sceneObject());
  // Remove before add, so a repeated Initialize leaves a single listener.
  identifyButton->onClick().RemoveListener(this, &Nv1GangUpgradeItemView::OnIdentifyClicked);
  identifyButton->onClick().AddListener(this, &Nv1GangUpgradeItemView::OnIdentifyClicked);
  // Has to precede the Refresh below, which returns at once while the flag is false and would
  // leave the panel visible.
  initialized = true;
  Refresh(nullptr);
}

void Nv1GangUpgradeItemView::Refresh(std::shared_ptr<QxItemInfo> itemInfo) {
  if (!initialized) return;
  // A non-null currentItem therefore has a definition and is not identified, which lets the price
  // be read without further checks. Passing the same item again after identification empties the
  // panel.
  currentItem = itemInfo && itemInfo->item && !itemInfo->isIdentify ? std::move(itemInfo) : nullptr;
  Nv1GangWidgetUtility::SetActive(costRoot.get(), currentItem != nullptr);
  Nv1GangWidgetUtility::SetActive(identifyButton->sceneObject(), currentItem != nullptr);
  costText->SetText(currentItem ? std::to_string(currentItem->item->identifyPrice) : std::string());
  Layout();
}

// Places children by offsets from the panel's top-left corner, with y growing more negative
// downwards. It runs for the hidden state too.
void Nv1GangUpgradeItemView::Layout() {
  RectTransform* panel = rectTransform();
  RectTransform* cost = costRoot->rectTransform();
  if (!panel || !cost) {
    Log::Error(std::string(kTag) + "花费布局缺少 " + (!panel ? "UpgradeItemView RectTransform" : "CostRoot RectTransform") +
                   "。",
               sceneObject());
    return;
  }
  const float w = panel->rect().width, h = panel->rect().height;
  const Vector2 topLeft{0, 1};
  // The offsets below hold only if the cost root starts at the panel's top-left corner and spans
  // its width. On a mismatch the children keep their earlier places.
  if (!contract::Same(cost->anchorMin(), topLeft) || !contract::Same(cost->anchorMax(), topLeft) ||
      !contract::Same(cost->pivot(), topLeft) || !contract::Same(cost->anchoredPosition(), Vector2{0, 0}) ||
      !contract::Same(cost->sizeDelta(), Vector2{w, CostRootHeight})) {
    Log::Error(std::string(kTag) + "CostRoot 静态布局不符合源 UpgradeItemView 契约。", sceneObject());
    return;
  }
  Text* value = costText.get();
  // Reset to full size before measuring, since a longer price shown earlier may have shrunk it.
  value->SetFontSize(SourceValueFontSize);
  value->SetFontStyle(FontStyle::BoldAndItalic);
  value->SetColor({1, 1, 1, 1});
  value->SetAlignment(TextAnchor::MiddleLeft);
  value->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
  value->SetVerticalOverflow(VerticalWrapMode::Overflow);
  value->SetResizeTextForBestFit(false);
  // The price may take 60% of the width: 94.2 of a 157 wide panel. Sizes 22, 20 and so on down to
  // 4 are tried and the first that fits stays; if none does, 24 is restored and the text
  // overflows.
  if (value->preferredWidth() > w * 0.6f) {
    bool fitted = false;
    for (int size = SourceValueFontSize - 2; size >= SourceMinimumValueFontSize; size -= 2) {
      value->SetFontSize(size);
      if (value->preferredWidth() <= w * 0.6f) {
        fitted = true;
        break;
      }
    }
    if (!fitted) value->SetFontSize(SourceValueFontSize);
  }
  RectTransform* valueRect = value->rectTransform();
  // Done after the font size is final, because the row is computed from this size.
  valueRect->SetSizeDelta({value->preferredWidth(), value->preferredHeight()});
  const float margin = h * 0.05f;
  RectTransform* title = costTitleText->rectTransform();
  const Vector2 titleSize = title->sizeDelta();
  title->SetAnchoredPosition({(w - titleSize.x) / 2, -margin});
  // With h = 138 the margin is 6.9; a title 20 high puts the row at -(6.9 + 20 + 4) = -30.9.
  const float rowY = -(margin + titleSize.y + SourceTitleToCostSpacing);
  RectTransform* icon = costIconImage->rectTransform();
  const Vector2 iconSize = icon->sizeDelta(), valueSize = valueRect->sizeDelta();
  const float rowHeight = std::max(iconSize.y, valueSize.y);
  // Icon, gap and value are centred as one block: w = 157, icon 24 and value 50 give (157 - 78) /
  // 2 = 39.5, so the value starts at 67.5. The lower of the two is moved down by half the height
  // difference.
  const float lineLeft = (w - (iconSize.x + SourceIconToValueSpacing + valueSize.x)) / 2;
  icon->SetAnchoredPosition({lineLeft, rowY - (rowHeight - iconSize.y) / 2});
  valueRect->SetAnchoredPosition({lineLeft + iconSize.x + SourceIconToValueSpacing, rowY - (rowHeight - valueSize.y) / 2});
  RectTransform* button = identifyButton->rectTransform();
  const Vector2 buttonSize = button->sizeDelta();
  // Measured from the bottom: h = 138 and a button 50 high give -84, leaving 4 units below it.
  button->SetAnchoredPosition({(w - buttonSize.x) / 2, -(h - buttonSize.y - SourceButtonBottomSpacing)});
}

// currentItem can be null here; the controller's handler ignores a null item.
void Nv1GangUpgradeItemView::OnIdentifyClicked() {
  if (owner) owner->HandleIdentifyButtonClicked(currentItem);
}

void Nv1GangUpgradeItemView::PlayIdentifyButtonAnimation() {
  if (identifyButton && identifyButton->sceneObject()->activeInHierarchy() && identifyButtonPopAnimation)
    identifyButtonPopAnimation->Play();
}

void Nv1GangUpgradeItemView::OnDestroy() {
  if (identifyButton) identifyButton->onClick().RemoveListener(this, &Nv1GangUpgradeItemView::OnIdentifyClicked);
}

}  // namespace nv1::game
