/*
 * Fills a panel with a stage's name, result and details, and refuses to touch it when the prefab
 * no longer has the measures this code relies on. Initialize is the entry point: it runs
 * ValidateStaticViewContract on each call, then takes one of four paths, for no stage, an arena, a
 * stage not yet passed and a passed one. The same objects are reused between calls, so a path that
 * shows a text must switch it on again after an earlier path hid it.
 */
#include "src/city/Nv1StageTipsViewController.h"

#include "engine/assets/Reflector.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "src/app/QxGameLocaleString.h"
#include "src/data/QxStage.h"
#include "src/city/Nv1ContractEquality.h"
#include "src/ui/Nv1PopAnimationView.h"

namespace nv1::game {
namespace {

constexpr const char* kTag = "[Nv1StageTipsViewController] ";

using contract::Same;

void Show(Text* text, bool shown) { text->sceneObject()->SetActive(shown); }

}  // namespace

void Nv1StageTipsViewController::Reflect(Reflector& r) {
  r.Field("titleRowRoot", titleRowRoot);
  r.Field("titleText", titleText);
  r.Field("secondTitleText", secondTitleText);
  r.Field("resultText", resultText);
  r.Field("detailsText", detailsText);
}

std::string Nv1StageTipsViewController::GetBattleResultLabel(int rank) {
  switch (rank) {
    case 0: return "S";
    case 1: return "A";
    case 2: return "B";
    case 3: return "C";
    default: return {};
  }
}

// The groups run from the references outward, and the order matters: the first group proves the
// five references are set, and the later ones dereference them without asking again. The method
// reads the view and changes nothing, so it can be repeated before each fill.
bool Nv1StageTipsViewController::ValidateStaticViewContract() {
  auto fail = [this](const char* message) {
    Log::Error(std::string(kTag) + message, sceneObject());
    return false;
  };
  if (!titleRowRoot || !titleText || !secondTitleText || !resultText || !detailsText)
    return fail("prefab 引用不完整。");

  RectTransform* own = rectTransform();
  Image* background = GetComponent<Image>();
  // Stretched anchors with a zero size delta make the root exactly as large as its parent, so the
  // 565 x 145 test on the resulting rect also fails when the parent has another size.
  if (!own || !Same(own->anchorMin(), {0, 0}) || !Same(own->anchorMax(), {1, 1}) || !Same(own->sizeDelta(), {0, 0}) ||
      own->rect().width != SourceBackgroundWidth || own->rect().height != SourceBackgroundHeight || !background ||
      !background->sprite() || background->raycastTarget() || !GetComponent<Nv1PopAnimationView>())
    return fail("根背景未覆盖源 565×145 info 区域。");

  // The column is found as the title row's parent, not through a reference of its own. A row
  // without a parent gives a null columnRect and fails the next test, which is why column can be
  // used unchecked further down.
  SceneObject* column = titleRowRoot->parent();
  RectTransform* columnRect = column ? column->rectTransform() : nullptr;
  if (!columnRect || !Same(columnRect->anchorMin(), {0.5f, 0.5f}) || !Same(columnRect->anchorMax(), {0.5f, 0.5f}) ||
      !Same(columnRect->pivot(), {0.5f, 0.5f}) || !Same(columnRect->anchoredPosition(), {0, 0}) ||
      !Same(columnRect->sizeDelta(), {SourceDetailsWidth, SourceDetailsHeight}))
    return fail("Details 未对齐源 524×116 居中区域。");

  RectTransform* row = titleRowRoot->rectTransform();
  // A text without a RectTransform yields -1, which equals neither 38 nor 28, so it fails the size
  // test instead of being dereferenced.
  auto height = [](const Text* text) { return text->rectTransform() ? text->rectTransform()->sizeDelta().y : -1; };
  if (!row || !Same(row->sizeDelta(), {SourceDetailsWidth, SourceTitleHeight}) || height(titleText.get()) != SourceTitleHeight ||
      height(secondTitleText.get()) != SourceSecondTitleHeight || height(resultText.get()) != SourceTitleHeight ||
      !detailsText->rectTransform() ||
      !Same(detailsText->rectTransform()->sizeDelta(), {SourceDetailsTextWidth, SourceDetailsTextHeight}))
    return fail("标题行或描述框尺寸未对齐源 getDetailsView。");

  // The column must leave its children's sizes alone, because the heights are fixed to add up:
  // title row 38 + spacing 2 + details 76 = 116, the column's height. The row does control widths,
  // so the name, the middle text and the result close up around whatever they contain.
  auto* vertical = column->GetComponent<VerticalLayoutGroup>();
  auto* horizontal = titleRowRoot->GetComponent<HorizontalLayoutGroup>();
  if (!vertical || vertical->spacing() != 2 || vertical->childAlignment() != TextAnchor::MiddleCenter ||
      vertical->childControlWidth() || vertical->childControlHeight() || vertical->childForceExpandWidth() ||
      vertical->childForceExpandHeight() || !horizontal || horizontal->childAlignment() != TextAnchor::MiddleCenter ||
      !horizontal->childControlWidth() || horizontal->childControlHeight() || horizontal->childForceExpandWidth() ||
      horizontal->childForceExpandHeight())
    return fail("详情纵向布局或标题横向布局契约异常。");

  struct Style {
    const Text* text;
    int size;
    bool checkStyle;
    FontStyle style;
  };
  // The font style of resultText is left out of the check because Initialize switches it between
  // bold and normal; a second call after an arena stage would otherwise fail here.
  const Style styles[] = {{titleText.get(), 32, true, FontStyle::Bold},
                          {secondTitleText.get(), 24, true, FontStyle::Normal},
                          {resultText.get(), 32, false, FontStyle::Normal},
                          {detailsText.get(), 24, true, FontStyle::Normal}};
  for (const Style& s : styles)
    if (s.text->fontSize() != s.size || (s.checkStyle && s.text->fontStyle() != s.style) ||
        !Same(s.text->color(), {0, 0, 0, 1}) || s.text->raycastTarget())
      return fail("关卡详情文字样式或射线契约异常。");
  return true;
}

// Can be called again with another stage. When the check fails, the texts and their visibility
// stay as they were; a null stage instead blanks the four texts and hides the title row and the
// details.
void Nv1StageTipsViewController::Initialize(const QxStage* stage) {
  if (!ValidateStaticViewContract()) return;
  if (!stage) {
    for (Text* text : {titleText.get(), secondTitleText.get(), resultText.get(), detailsText.get()}) text->SetText("");
    titleRowRoot->SetActive(false);
    Show(detailsText.get(), false);
    return;
  }
  // The name and the result take the largest size whose line fits the title row, down to three
  // quarters of their size: a script with taller lines than the row was drawn for (Arabic: a
  // line at 32 px is 44 high, the row 38) shrinks; the others fit it at their size.
  for (Text* text : {titleText.get(), resultText.get()}) {
    text->SetResizeTextForBestFit(true);
    // The multiplication comes first: a size of 32 gives 96 / 4 = 24 as the lower limit.
    text->SetResizeTextMinSize(text->fontSize() * 3 / 4);
    text->SetResizeTextMaxSize(text->fontSize());
  }
  titleText->SetText(stage->name);
  // The text has to be set before the alignment is chosen, since preferredWidth() measures the
  // current text against the 460 wide box.
  detailsText->SetText(stage->details);
  // A short text sits centred under the title; one that fills the box reads from the left.
  detailsText->SetAlignment(detailsText->preferredWidth() <= SourceDetailsTextWidth ? TextAnchor::UpperCenter
                                                                                     : TextAnchor::UpperLeft);
  Show(detailsText.get(), !stage->details.empty());
  // Undoes the hiding done by an earlier call without a stage.
  titleRowRoot->SetActive(true);

  if (stage->IsArena()) {
    secondTitleText->SetText(" - " + QxGameLocaleString::GetLocaleString("PROGRESS_STR") + " ");
    const int best = static_cast<int>(stage->bestResult);
    const int total = stage->GetTotalEnemyNum();
    // The total is tested before the division, so an arena without enemies shows 0%, as does a
    // negative best result. The division drops the fraction: 7 beaten out of 9 is 700 / 9, shown
    // as 77%.
    const int percent = total == 0 || best < 0 ? 0 : best * 100 / total;
    resultText->SetText(std::to_string(percent) + "%");
    resultText->SetFontStyle(FontStyle::Bold);
  } else if (!stage->IsStagePass()) {
    secondTitleText->SetText("");
    resultText->SetText("");
    // A stage not yet passed keeps its name in the row. The early return skips the two calls at
    // the end that would show these texts again.
    Show(secondTitleText.get(), false);
    Show(resultText.get(), false);
    return;
  } else {
    secondTitleText->SetText(" - " + QxGameLocaleString::GetLocaleString("RECORD_STR") + " ");
    resultText->SetText(GetBattleResultLabel(static_cast<int>(stage->bestResult)));
    resultText->SetFontStyle(FontStyle::Normal);
  }
  Show(secondTitleText.get(), true);
  Show(resultText.get(), true);
}

}  // namespace nv1::game
