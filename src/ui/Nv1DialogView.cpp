/*
 * Shows one dialog at a time as a notice, a confirmation or a lack-of-currency question, reusing
 * the same texts, buttons, price row and preview. Each Show method first needs a successful
 * Initialize, then replaces the pending actions, sets the contents and active flags, picks a
 * lay-out and turns the root on. The lay-outs measure the contents, so they run after the texts
 * and sprites are set. A click goes through Answer, which hides the dialog before it runs the
 * chosen action; Hide clears both actions and the sound flag for the next dialog.
 */
#include "src/ui/Nv1DialogView.h"

#include <algorithm>

#include "engine/assets/Reflector.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "src/data/MusicManager.h"
#include "src/app/Nv1LanguageSettings.h"
#include "src/app/QxGameLocaleString.h"
#include "src/app/QxUtility.h"

namespace nv1::game {

namespace {

constexpr Color kBlack{0, 0, 0, 1};
constexpr Color kWhite{1, 1, 1, 1};

// Anchors and pivot at the parent's top-left corner, (left, top) measured right and down.
void Place(RectTransform* rt, float left, float top, Vector2 size) {
  rt->SetAnchorMin({0, 1});
  rt->SetAnchorMax({0, 1});
  rt->SetPivot({0, 1});
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition({left, -top});
}
void Place(Component* c, float left, float top, Vector2 size) { Place(c->rectTransform(), left, top, size); }
Vector2 SizeOf(const Component* c) { return c->rectTransform()->sizeDelta(); }
void Show(Component* c, bool shown) { c->sceneObject()->SetActive(shown); }

// Natural text: no wrapping either way, no best fit, black, sized to its preferred size.
Vector2 Natural(Text* t, int size, FontStyle style, TextAnchor alignment = TextAnchor::MiddleCenter) {
  t->SetFontSize(size);
  t->SetFontStyle(style);
  t->SetAlignment(alignment);
  t->SetColor(kBlack);
  t->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
  t->SetVerticalOverflow(VerticalWrapMode::Overflow);
  t->SetResizeTextForBestFit(false);
  // Measured only after the font, style and overflow are set, as the preferred size depends on
  // them. Setting all of them each time also undoes what an earlier lay-out left on the same text,
  // such as wrapping.
  const Vector2 size2{t->preferredWidth(), t->preferredHeight()};
  t->rectTransform()->SetSizeDelta(size2);
  return size2;
}

// Wrapped text: centred, black, wrapping at `width`, as tall as it wraps.
Vector2 Wrapped(Text* t, int size, FontStyle style, float width) {
  t->SetFontSize(size);
  t->SetFontStyle(style);
  t->SetAlignment(TextAnchor::MiddleCenter);
  t->SetColor(kBlack);
  t->SetHorizontalOverflow(HorizontalWrapMode::Wrap);
  t->SetVerticalOverflow(VerticalWrapMode::Overflow);
  t->SetResizeTextForBestFit(false);
  // The width has to be on the rect before the preferred height is read, since it decides where
  // lines break. The old height is only carried along until the next lines replace it, and the
  // position until the caller places the text.
  Place(t, 0, 0, {width, t->rectTransform()->sizeDelta().y});
  const Vector2 size2{width, t->preferredHeight()};
  t->rectTransform()->SetSizeDelta(size2);
  return size2;
}

// The size is read from the rect, so the component must have its final size first. In a panel 400
// wide, one 100 wide goes to left = 150.
void TopCentred(Component* c, float panelWidth, float top) {
  const Vector2 size = SizeOf(c);
  Place(c, (panelWidth - size.x) / 2, top, size);
}

// The interface image of that name on the image (kept when it does not load), at its natural size.
void SetNaturalSprite(Image* image, std::string_view name) {
  std::shared_ptr<Sprite> sprite;
  if (QxUtility::QxTryLoadUiSprite(name, sprite)) image->SetSprite(sprite);
  // When the load fails but the image has an earlier sprite, that one is still sized; only an
  // image with none keeps its rect and logs.
  if (!image->sprite()) {
    Log::Error("[Nv1DialogView] 无法按自然尺寸校准缺失的 Sprite。", image->sceneObject());
    return;
  }
  image->rectTransform()->SetSizeDelta(image->NativeSize());
}

}  // namespace

void Nv1DialogView::Reflect(Reflector& r) {
  r.Field("dialogRoot", dialogRoot);
  r.Field("panelImage", panelImage);
  r.Field("titleText", titleText);
  r.Field("messageText", messageText);
  r.Field("costRoot", costRoot);
  r.Field("costTitleText", costTitleText);
  r.Field("costCoinImage", costCoinImage);
  r.Field("costText", costText);
  r.Field("costSuffixText", costSuffixText);
  r.Field("previewRoot", previewRoot);
  r.Field("previewImage", previewImage);
  r.Field("previewNameText", previewNameText);
  r.Field("previewStarImages", previewStarImages);
  r.Field("previewCrownImage", previewCrownImage);
  r.Field("yesButton", yesButton);
  r.Field("noButton", noButton);
  r.Field("okButton", okButton);
}

bool Nv1DialogView::Initialize() {
  bool complete = dialogRoot && panelImage && titleText && messageText && costRoot && costTitleText && costCoinImage &&
                  costText && costSuffixText && previewRoot && previewImage && previewNameText && previewCrownImage &&
                  yesButton && noButton && okButton && previewStarImages.size() == 3;
  // The size test above does not tell whether the three entries are set, so each is tested too.
  for (const Ref<Image>& star : previewStarImages) complete = complete && star;
  if (!complete) {
    Log::Error("[Nv1DialogView] prefab 静态引用不完整。", sceneObject());
    initialized_ = false;
    // A dialog that cannot work must not count as visible or catch the screen's taps.
    sceneObject()->SetActive(false);
    return false;
  }
  std::shared_ptr<Sprite> panel;
  // Only the picture is set here, not a size: each lay-out chooses the panel's size.
  if (QxUtility::QxTryLoadUiSprite("info", panel)) panelImage->SetSprite(panel);
  SetNaturalSprite(costCoinImage.get(), "icon_coin");
  for (auto [button, sprite] : {std::pair{yesButton.get(), "bt_yes"}, {noButton.get(), "bt_no"}, {okButton.get(), "bt_ok"}}) {
    // A button may have another kind of graphic, or none. It then keeps its look and size, and the
    // loop goes on to the other buttons.
    auto* image = dynamic_cast<Image*>(button->targetGraphic());
    if (!image) {
      Log::Error(std::string("[Nv1DialogView] 按钮缺少 Image 目标图形：") + sprite, button->sceneObject());
      continue;
    }
    // This sizes the graphic's rect, while the lay-outs read the button's own; the two are the
    // same when the image sits on the button itself.
    SetNaturalSprite(image, sprite);
  }
  // Stars and crown keep the sprites they came with and are only scaled. They are sized once,
  // here; LayoutNameRow reads those sizes back when it places them.
  std::vector<Image*> rarity;
  for (const Ref<Image>& star : previewStarImages) rarity.push_back(star.get());
  rarity.push_back(previewCrownImage.get());
  for (Image* image : rarity) {
    if (!image->sprite()) {
      Log::Error("[Nv1DialogView] 无法按自然尺寸校准缺失的 Sprite。", image->sceneObject());
      continue;
    }
    image->rectTransform()->SetSizeDelta(image->NativeSize() * PreviewRarityImageScale);
  }
  BindButtons();
  // Opens the gate in ReadyToShow. Hide then turns off only the dialog root, unlike the failure
  // above, which turns off the whole object.
  initialized_ = true;
  Hide();
  return true;
}

void Nv1DialogView::BindButtons() {
  // Without this a second Initialize would leave two listeners on each button, and one click would
  // be handled twice.
  UnbindButtons();
  yesButton->onClick().AddListener(this, &Nv1DialogView::OnYesClicked);
  noButton->onClick().AddListener(this, &Nv1DialogView::OnNoClicked);
  okButton->onClick().AddListener(this, &Nv1DialogView::OnOkClicked);
}

void Nv1DialogView::UnbindButtons() {
  if (yesButton) yesButton->onClick().RemoveListener(this, &Nv1DialogView::OnYesClicked);
  if (noButton) noButton->onClick().RemoveListener(this, &Nv1DialogView::OnNoClicked);
  if (okButton) okButton->onClick().RemoveListener(this, &Nv1DialogView::OnOkClicked);
}

void Nv1DialogView::OnDestroy() {
  UnbindButtons();
  // Dropped without being called, which releases whatever they captured.
  pendingYesAction = nullptr;
  pendingNoAction = nullptr;
}

bool Nv1DialogView::ReadyToShow() {
  if (initialized_) return true;
  // Logged for the first refused request only, so a caller that keeps asking does not fill the
  // log.
  if (!reportedUninitialized_) {
    Log::Error("[Nv1DialogView] 对话框未初始化，忽略显示请求。", sceneObject());
    reportedUninitialized_ = true;
  }
  return false;
}

void Nv1DialogView::SetTexts(const std::string& title, const std::string& message) {
  titleText->SetText(title);
  // The title's active flag is more than looks: LayoutGeneric reads it to decide whether to leave
  // room for a title.
  Show(titleText.get(), !title.empty());
  messageText->SetText(message);
}

void Nv1DialogView::ShowNotice(const std::string& title, const std::string& message) {
  if (!ReadyToShow()) return;
  // Actions left from a dialog that this one replaces are dropped uncalled.
  pendingYesAction = nullptr;
  pendingNoAction = nullptr;
  playConfirmButtonSound = true;
  SetTexts(title, message);
  costRoot->SetActive(false);
  previewRoot->SetActive(false);
  Show(yesButton.get(), false);
  Show(noButton.get(), false);
  Show(okButton.get(), true);
  LayoutGeneric(false);
  dialogRoot->SetActive(true);
}

void Nv1DialogView::ShowConfirm(const std::string& title, const std::string& message, int cost,
                                std::shared_ptr<Sprite> previewSprite, const std::string& previewName, Action yesAction,
                                Action noAction, bool shouldPlayButtonSound, Nv1DialogLayoutMode layoutMode,
                                int previewStarLevel) {
  if (!ReadyToShow()) return;
  // Replaces the actions of a dialog that is still up, without calling them. An empty action is
  // allowed: its button then only closes the dialog.
  pendingYesAction = std::move(yesAction);
  pendingNoAction = std::move(noAction);
  playConfirmButtonSound = shouldPlayButtonSound;
  SetTexts(title, message);
  // A negative cost means no price; 0 is a price and shows as "0".
  costRoot->SetActive(cost >= 0);
  if (cost >= 0) {
    // Set again each time because ShowNotEnoughCurrency may have left "icon_pow" on the shared
    // image.
    SetNaturalSprite(costCoinImage.get(), "icon_coin");
    costText->SetText(std::to_string(cost));
  }
  // The sprite alone decides on the preview; without one the name, the star level and the lay-out
  // mode have no effect.
  previewRoot->SetActive(previewSprite != nullptr);
  if (previewSprite) {
    previewImage->SetSprite(previewSprite);
    previewImage->rectTransform()->SetSizeDelta(previewImage->NativeSize());
    previewNameText->SetText(previewName);
  }
  Show(yesButton.get(), true);
  Show(noButton.get(), true);
  Show(okButton.get(), false);
  // A preview wins over all else, with Auto read as ItemBuy. Without one, a cost of -1 gives the
  // generic lay-out, a cost of 50 with no title LayoutCost, and the same cost with a title
  // LayoutBribe.
  if (previewSprite) LayoutPreview(layoutMode == Nv1DialogLayoutMode::Auto ? Nv1DialogLayoutMode::ItemBuy : layoutMode, previewStarLevel);
  else if (cost < 0) LayoutGeneric(true);
  else if (title.empty()) LayoutCost();
  else LayoutBribe();
  dialogRoot->SetActive(true);
}

void Nv1DialogView::ShowNotEnoughCurrency(const std::string& title, const std::string& requirementLabel,
                                          const std::string& details, int requiredAmount,
                                          Nv1BankCurrencyType currencyType, Action yesAction) {
  if (!ReadyToShow()) return;
  pendingYesAction = std::move(yesAction);
  // The no button has nothing to run here and only closes the dialog.
  pendingNoAction = nullptr;
  playConfirmButtonSound = true;
  SetTexts(title, details);
  Show(titleText.get(), true);  // its row is shown even when empty
  costRoot->SetActive(true);
  // LayoutRow leaves the label alone for the Requirement row, so the text set here is the one
  // shown.
  costTitleText->SetText(requirementLabel);
  costText->SetText(std::to_string(requiredAmount));
  SetNaturalSprite(costCoinImage.get(), currencyType == Nv1BankCurrencyType::Cp ? "icon_pow" : "icon_coin");
  previewRoot->SetActive(false);
  Show(yesButton.get(), true);
  Show(noButton.get(), true);
  Show(okButton.get(), false);
  LayoutNotEnough();
  dialogRoot->SetActive(true);
}

// Cancels silently: neither action is called. The sound flag goes back to true, so a caller's wish
// for silence lasts for one dialog only.
void Nv1DialogView::Hide() {
  pendingYesAction = nullptr;
  pendingNoAction = nullptr;
  playConfirmButtonSound = true;
  if (dialogRoot) dialogRoot->SetActive(false);
}

// Asks for the whole hierarchy, so an active root under an inactive parent does not count as
// visible.
bool Nv1DialogView::IsVisible() const { return dialogRoot && dialogRoot->activeInHierarchy(); }

void Nv1DialogView::PlayButtonSound() { MusicManager::ShareMusicManager()->PlaySound(MusicManager::MUSIC_BUTTON, 0); }

void Nv1DialogView::Answer(Action& pending) {
  // Taken out first, because Hide clears both pending actions.
  Action action = std::move(pending);
  // Read before Hide, which resets the flag.
  if (playConfirmButtonSound) PlayButtonSound();
  Hide();
  // Runs last, so that an action which opens the next dialog is not followed by a Hide that closes
  // it. Nothing of this object is touched afterwards, apart from the local action.
  if (action) action();
}

void Nv1DialogView::OnYesClicked() { Answer(pendingYesAction); }
void Nv1DialogView::OnNoClicked() { Answer(pendingNoAction); }

void Nv1DialogView::OnOkClicked() {
  // Plays whatever the sound flag says, and there is no action to run.
  PlayButtonSound();
  Hide();
}

// ---- lay-outs ----

void Nv1DialogView::SetPanelSize(float width, float height) { panelImage->rectTransform()->SetSizeDelta({width, height}); }

float Nv1DialogView::ButtonHeight(Button* button) const { return SizeOf(button).y; }

void Nv1DialogView::LayoutGeneric(bool twoButtons) {
  costRoot->SetActive(false);
  previewRoot->SetActive(false);
  Show(messageText.get(), true);
  // Asks for the title's own flag, not the hierarchy's: the dialog root may still be off while the
  // lay-out runs.
  const bool hasTitle = titleText->sceneObject()->activeSelf();
  const float th = hasTitle ? Natural(titleText.get(), GenericTitleFontSize, FontStyle::Bold).y : 0;
  const float mh = Wrapped(messageText.get(), BodyFontSize, FontStyle::BoldAndItalic,
                           StandardPanelWidth * GenericMessageWidthRatio).y;
  const float bh = ButtonHeight(twoButtons ? yesButton.get() : okButton.get());
  // Padding, message, spacing, button, padding; a title adds its height and one more spacing. The
  // panel grows to this height but never goes below the standard one.
  float ch = mh + GenericOuterPadding + GenericVerticalSpacing + bh + GenericOuterPadding;
  if (hasTitle) ch += th + GenericVerticalSpacing;
  SetPanelSize(StandardPanelWidth, std::max(ch, StandardPanelHeight));
  if (hasTitle) TopCentred(titleText.get(), StandardPanelWidth, GenericOuterPadding);
  const float contentTop = GenericOuterPadding + th;
  float buttonsTop = 0;
  // Content taller than the standard panel is stacked with fixed spacings, and the panel has grown
  // to match.
  if (ch > StandardPanelHeight) {
    const float messageTop = contentTop + (hasTitle ? GenericVerticalSpacing : 0);
    TopCentred(messageText.get(), StandardPanelWidth, messageTop);
    buttonsTop = messageTop + mh + GenericVerticalSpacing;
  } else {
    // Otherwise the buttons rest at the bottom and the message is centred between the title and
    // them: from 60 down to 180, a message 40 high starts at 60 + (120 - 40) / 2 = 100.
    buttonsTop = StandardPanelHeight - GenericOuterPadding - bh;
    TopCentred(messageText.get(), StandardPanelWidth, contentTop + (buttonsTop - contentTop - mh) / 2);
  }
  LayoutButtons(twoButtons, StandardPanelWidth, buttonsTop, GenericButtonSpacingRatio);
}

// Lays out the three preview kinds on a panel of fixed height, with fixed tops. The mode settles
// whether the price row shows: identify shows the message instead, buying and selling show the
// price and hide the message.
void Nv1DialogView::LayoutPreview(Nv1DialogLayoutMode mode, int starLevel) {
  SetPanelSize(StandardPanelWidth, DetailPanelHeight);
  Natural(titleText.get(), ConfirmTitleFontSize, FontStyle::Bold);
  TopCentred(titleText.get(), StandardPanelWidth, 40);
  // The root covers the whole panel from its top-left corner, so the preview's pieces can be
  // placed in panel coordinates.
  Place(previewRoot->rectTransform(), 0, 0, {StandardPanelWidth, DetailPanelHeight});
  if (mode == Nv1DialogLayoutMode::ItemIdentify) {
    Show(messageText.get(), true);
    Wrapped(messageText.get(), BodyFontSize, FontStyle::Italic, StandardPanelWidth * ConfirmMessageWidthRatio);
    TopCentred(messageText.get(), StandardPanelWidth, 200);
    costRoot->SetActive(false);
    TopCentred(previewImage.get(), StandardPanelWidth, 80);
    LayoutNameRow(false, starLevel, 160);
  } else {
    Show(messageText.get(), false);
    costRoot->SetActive(true);
    // Any mode but ItemSell gets the buying row here, with its suffix.
    LayoutRow(mode == Nv1DialogLayoutMode::ItemSell ? Rows::Sale : Rows::Transaction, StandardPanelWidth, 96);
    TopCentred(previewImage.get(), StandardPanelWidth, 140);
    LayoutNameRow(true, starLevel, 228);
  }
  LayoutButtons(true, StandardPanelWidth, 280, ConfirmButtonSpacingRatio);
}

// Title, message, bare price and buttons at fixed tops; the message is not measured against the
// room down to the price.
void Nv1DialogView::LayoutBribe() {
  SetPanelSize(StandardPanelWidth, DetailPanelHeight);
  Natural(titleText.get(), ConfirmTitleFontSize, FontStyle::Bold);
  TopCentred(titleText.get(), StandardPanelWidth, 40);
  Show(messageText.get(), true);
  Wrapped(messageText.get(), BodyFontSize, FontStyle::Bold, StandardPanelWidth * ConfirmMessageWidthRatio);
  TopCentred(messageText.get(), StandardPanelWidth, 96);
  LayoutRow(Rows::Cost, StandardPanelWidth, 200);
  LayoutButtons(true, StandardPanelWidth, 280, ConfirmButtonSpacingRatio);
}

void Nv1DialogView::LayoutCost() {
  SetPanelSize(StandardPanelWidth, StandardPanelHeight);
  Show(messageText.get(), true);
  Wrapped(messageText.get(), BodyFontSize, FontStyle::Normal, StandardPanelWidth * GenericMessageWidthRatio);
  TopCentred(messageText.get(), StandardPanelWidth, 112);
  // The price goes above the message here. The title is not placed at all: this lay-out is chosen
  // only for an empty title, which SetTexts has turned off.
  LayoutRow(Rows::CostWithLabel, StandardPanelWidth, 42);
  LayoutButtons(true, StandardPanelWidth, 182, ConfirmButtonSpacingRatio);
}

void Nv1DialogView::LayoutNotEnough() {
  SetPanelSize(NotEnoughPanelWidth, NotEnoughPanelHeight);
  Natural(titleText.get(), ConfirmTitleFontSize, FontStyle::Bold);
  TopCentred(titleText.get(), NotEnoughPanelWidth, 19.2f * SourceUIKitToDesignScale);
  Show(messageText.get(), true);
  // One line where it fits the panel; a longer message (Arabic's) wraps inside it.
  const float messageWidth = NotEnoughPanelWidth * GenericMessageWidthRatio;
  // Natural has already sized the text as one line, and that stands when it fits. Wrapped then
  // replaces both its size and its wrapping.
  if (Natural(messageText.get(), BodyFontSize, FontStyle::Normal).x > messageWidth)
    Wrapped(messageText.get(), BodyFontSize, FontStyle::Normal, messageWidth);
  TopCentred(messageText.get(), NotEnoughPanelWidth, 144);
  LayoutRow(Rows::Requirement, NotEnoughPanelWidth, 44.8f * SourceUIKitToDesignScale);
  LayoutButtons(true, NotEnoughPanelWidth, 208, ConfirmButtonSpacingRatio);
}

// Lays out label, coin, value and suffix from left to right in their own box, then centres the box
// in the panel. The row kind decides which parts show and how they are spaced; the coin's sprite
// and the value's text have to be set beforehand.
void Nv1DialogView::LayoutRow(Rows rows, float panelWidth, float top) {
  Text* label = costTitleText.get();
  Image* coin = costCoinImage.get();
  Text* value = costText.get();
  Text* suffix = costSuffixText.get();
  const bool hasLabel = rows != Rows::Cost;
  const bool hasSuffix = rows == Rows::Transaction;
  Show(label, hasLabel);
  Show(suffix, hasSuffix);
  std::string digits = value->text();
  // CostWithLabel puts a space before the digits, so one left from an earlier lay-out is taken off
  // first: " 42" becomes "42", then " 42" again, never two spaces.
  if (!digits.empty() && digits.front() == ' ') digits.erase(0, 1);
  value->SetText(rows == Rows::CostWithLabel ? " " + digits : digits);
  if (rows == Rows::CostWithLabel) label->SetText(QxGameLocaleString::GetLocaleString("CV_BUYORSELL_VIEW_COST"));
  if (rows == Rows::Transaction) label->SetText(QxGameLocaleString::GetLocaleString("CV_BUYORSELL_VIEW_COST"));
  if (rows == Rows::Sale) label->SetText(QxGameLocaleString::GetLocaleString("CV_BUYORSELL_VIEW_SELL_FOR"));
  if (hasSuffix) suffix->SetText(QxGameLocaleString::GetLocaleString("CV_BUYORSELL_VIEW_TO_BUY"));

  const bool costRow = rows == Rows::Cost || rows == Rows::CostWithLabel;
  const FontStyle labelStyle = costRow ? FontStyle::BoldAndItalic : FontStyle::Normal;
  // A hidden part counts as zero, so the sums below need no case for it.
  const Vector2 l = hasLabel ? Natural(label, BodyFontSize, labelStyle, TextAnchor::MiddleLeft) : Vector2{0, 0};
  const Vector2 c = SizeOf(coin);
  // Natural paints the text black, so the value's colour can only be chosen after this call.
  const Vector2 v = Natural(value, BodyFontSize, FontStyle::BoldAndItalic, TextAnchor::MiddleLeft);
  // The value is white on the row's own plate, black where a label reads beside it.
  value->SetColor(rows == Rows::CostWithLabel ? kBlack : kWhite);
  const Vector2 s = hasSuffix ? Natural(suffix, BodyFontSize, FontStyle::Normal, TextAnchor::MiddleLeft) : Vector2{0, 0};

  float coinX = 0, valueX = 0;
  float height = 0;
  if (rows == Rows::Cost) {
    coinX = 0;
    valueX = c.x + CostValueSpacing;
    // No label here, so the coin starts the row and the value follows after the fixed gap.
    height = std::max(c.y, v.y);
  } else if (rows == Rows::CostWithLabel) {
    // No gap is added before the value, as its leading space makes one. A label 60 wide, a coin of
    // 20 and a value of 30 put the coin at 60 and the value at 80, in a row 110 wide.
    coinX = l.x;
    valueX = l.x + c.x;
    height = std::max(l.y, c.y);
  } else {
    coinX = l.x;
    valueX = l.x + c.x + CostValueSpacing;
    // All four heights count; a missing suffix adds zero.
    height = std::max({l.y, c.y, v.y, s.y});
  }
  // The price leans (bold italic) past its box; a suffix that does not open with a space (the
  // Chinese, Japanese and Korean ones) keeps the coin's gap from it, or its first letter touches the
  // last digit.
  const std::string& suffixText = suffix->text();
  const bool suffixSpaced = !suffixText.empty() && suffixText.front() == ' ';
  // A suffix that opens with a space brings its own gap; another one gets CostValueSpacing.
  const float suffixX = valueX + v.x + (hasSuffix && !suffixSpaced ? CostValueSpacing : 0);
  const float width = hasSuffix ? suffixX + s.x : valueX + v.x;
  // Arabic reads the row from the right: label, coin, price and suffix from its right edge.
  const bool rightToLeft = Nv1LanguageSettings::CurrentLanguage() == Qx_Language_Type::Arabic;
  // Mirrors a left edge inside the row: in a row 110 wide, a coin 20 wide at 60 moves to 110 - 60
  // - 20 = 30. The order turns round while the gaps stay the same.
  auto from = [&](float x, const Vector2& size) { return rightToLeft ? width - x - size.x : x; };
  if (hasLabel) Place(label, from(0, l), (height - l.y) / 2, l);
  Place(coin, from(coinX, c), (height - c.y) / 2, c);
  Place(value, from(valueX, v), (height - v.y) / 2, v);
  if (hasSuffix) Place(suffix, from(suffixX, s), (height - s.y) / 2, s);
  Place(costRoot->rectTransform(), (panelWidth - width) / 2, top, {width, height});
}

// Places the preview's name with its stars or crown, centred as one group. With `rarity` false the
// marks are hidden, the name takes the identify size and it is not shrunk.
void Nv1DialogView::LayoutNameRow(bool rarity, int level, float top) {
  Text* name = previewNameText.get();
  Vector2 n = Natural(name, rarity ? ConfirmTitleFontSize : IdentifyNameFontSize, FontStyle::Bold, TextAnchor::MiddleLeft);
  if (rarity && n.x > PreviewNameMaxWidth) {
    bool fitted = false;
    // Goes down two points at a time, never below 4, until the name is narrower than the limit. If
    // no size fits, the full size comes back and the name runs past the limit.
    for (int size = ConfirmTitleFontSize - 2; size >= 4 && !fitted; size -= 2) {
      n = Natural(name, size, FontStyle::Bold, TextAnchor::MiddleLeft);
      fitted = n.x < PreviewNameMaxWidth;
    }
    if (!fitted) n = Natural(name, ConfirmTitleFontSize, FontStyle::Bold, TextAnchor::MiddleLeft);
  }
  // Level 2 shows the first two stars; level 4 and above show none and leave the place to the
  // crown.
  for (size_t i = 0; i < previewStarImages.size(); ++i)
    Show(previewStarImages[i].get(), rarity && level < 4 && int(i) < level);
  Show(previewCrownImage.get(), rarity && level > 3);

  Image* first = previewStarImages.front().get();
  // The row's width is reckoned with the star's unscaled size; without a sprite, the rect's size
  // divided by the scale stands in for it.
  const Vector2 starNatural = first->sprite() ? first->NativeSize() : SizeOf(first) / PreviewRarityImageScale;
  const bool withRarity = rarity && level > 0;
  // A crown stands in one place for every level above three: it is counted once, as wide as a
  // star's place, so a crowned name is centred as a one-star name and stays on the panel.
  const int places = level > 3 ? 1 : level;
  // A name 100 wide with stars of 20 and a spacing of 5 takes 150 at level 2, and 125 at level 1
  // or with a crown.
  const float rowWidth = withRarity ? n.x + (starNatural.x + PreviewStarSpacing) * float(places) : n.x;
  const float rowHeight = withRarity ? std::max(n.y, starNatural.y) : n.y;
  const float nameLeft = (StandardPanelWidth - rowWidth) / 2;
  Place(name, nameLeft, top + (rowHeight - n.y) / 2, n);
  // Every star is placed, hidden ones too, which does no harm. Each step uses the star's own
  // scaled width.
  float x = nameLeft + n.x + PreviewStarSpacing;
  for (const Ref<Image>& star : previewStarImages) {
    const Vector2 size = SizeOf(star.get());
    Place(star.get(), x, top + (rowHeight - size.y) / 2, size);
    x += size.x + PreviewStarSpacing;
  }
  const Vector2 crown = SizeOf(previewCrownImage.get());
  // Starts where the first star would; the two are never shown together.
  Place(previewCrownImage.get(), nameLeft + n.x + PreviewStarSpacing, top + (rowHeight - crown.y) / 2, crown);
}

// Centres OK alone, or No on the left and Yes on the right with a gap that is a share of the
// panel's width. In a panel of 400 with a ratio of 0.1, buttons 80 and 100 wide leave (400 - 80 -
// 40 - 100) / 2 = 90 on each side, so Yes starts at 210.
void Nv1DialogView::LayoutButtons(bool twoButtons, float panelWidth, float top, float ratio) {
  if (!twoButtons) {
    TopCentred(okButton.get(), panelWidth, top);
    return;
  }
  const Vector2 no = SizeOf(noButton.get()), yes = SizeOf(yesButton.get());
  const float gap = panelWidth * ratio;
  const float noLeft = (panelWidth - no.x - gap - yes.x) / 2;
  Place(noButton.get(), noLeft, top, no);
  Place(yesButton.get(), noLeft + no.x + gap, top, yes);
}

}  // namespace nv1::game
