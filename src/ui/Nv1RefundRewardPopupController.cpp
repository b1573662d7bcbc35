/*
 * Shows up to two refunded amounts, each in its own row with an icon, between an intro and a
 * closing line. Initialize checks the references, sets sprites and localized texts, and passes
 * each amount to ApplyRow, which opens or collapses the row. The panel is laid out again only
 * after both rows are set, because their heights decide its layout.
 */
#include "src/ui/Nv1RefundRewardPopupController.h"

#include <string>

#include "engine/assets/Reflector.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/Text.h"
#include "src/app/QxGameLocaleString.h"

namespace nv1::game {

void Nv1RefundRewardPopupController::Reflect(Reflector& r) {
  r.Field("panelImage", panelImage);
  r.Field("introText", introText);
  r.Field("pwrRowObject", pwrRowObject);
  r.Field("pwrRowLayoutElement", pwrRowLayoutElement);
  r.Field("pwrIconImage", pwrIconImage);
  r.Field("pwrValueText", pwrValueText);
  r.Field("moneyRowObject", moneyRowObject);
  r.Field("moneyRowLayoutElement", moneyRowLayoutElement);
  r.Field("moneyIconImage", moneyIconImage);
  r.Field("moneyValueText", moneyValueText);
  r.Field("niceDayText", niceDayText);
  r.Field("okButton", okButton);
  r.Field("okButtonImage", okButtonImage);
}

bool Nv1RefundRewardPopupController::Initialize(int refundPwr, int refundMoney, Action ownerOnClosed) {
  BeginInitialize(std::move(ownerOnClosed));
  if (!panelImage || !introText || !pwrRowObject || !pwrRowLayoutElement || !pwrIconImage || !pwrValueText ||
      !moneyRowObject || !moneyRowLayoutElement || !moneyIconImage || !moneyValueText || !niceDayText || !okButton ||
      !okButtonImage) {
    Log::Error("[Nv1RefundRewardPopupController] prefab 引用不完整。", sceneObject());
    return false;
  }
  TrySetSprite(panelImage.get(), "info");
  TrySetSprite(pwrIconImage.get(), "icon_pow");
  TrySetSprite(moneyIconImage.get(), "icon_coin");
  TrySetSprite(okButtonImage.get(), "bt_ok");
  introText->SetText(QxGameLocaleString::GetLocaleString("REFUND_TIPS"));
  niceDayText->SetText(QxGameLocaleString::GetLocaleString("STR_HAVE_A_NICE_DAY"));
  ApplyRow(pwrRowObject.get(), pwrRowLayoutElement.get(), pwrIconImage.get(), pwrValueText.get(), refundPwr, PwrRowHeight);
  ApplyRow(moneyRowObject.get(), moneyRowLayoutElement.get(), moneyIconImage.get(), moneyValueText.get(), refundMoney,
           MoneyRowHeight);
  UnbindButtons();
  okButton->onClick().AddListener(this, &Nv1RefundRewardPopupController::OnOkClicked);
  // Rebuilds at once, so the panel already has its new layout when Initialize returns.
  LayoutRebuilder::ForceRebuildLayoutImmediate(*panelImage->rectTransform());
  return true;
}

// Sets up one row from its amount. For a refund of 0 points and 500 money, the points row gets
// height 0 with its icon and value off, while the money row gets height 36 and shows "500".
void Nv1RefundRewardPopupController::ApplyRow(SceneObject* row, LayoutElement* element, Image* icon, Text* value,
                                              int amount, float height) {
  // The row object itself stays active in either case; collapsing works through its heights and
  // its two children.
  row->SetActive(true);
  const bool shown = amount > 0;
  // Minimum and preferred height change together, since either one left at its old value could
  // still claim space for a collapsed row.
  element->SetMinHeight(shown ? height : 0);
  element->SetPreferredHeight(shown ? height : 0);
  icon->sceneObject()->SetActive(shown);
  value->sceneObject()->SetActive(shown);
  value->SetText(shown ? std::to_string(amount) : std::string());
}

void Nv1RefundRewardPopupController::OnOkClicked() { ClosePressed(true); }

// The check lets this run even when the button reference is missing.
void Nv1RefundRewardPopupController::UnbindButtons() {
  if (okButton) okButton->onClick().RemoveListener(this, &Nv1RefundRewardPopupController::OnOkClicked);
}

}  // namespace nv1::game
