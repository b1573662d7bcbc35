// The stage tips' template as the package builds it: it keeps its layout contract and shows a
// stage; each broken group of the contract logs its own message and leaves the view empty.
#include "src/city/Nv1StageTipsViewController.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Log.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "src/data/QxStage.h"
#include "support/TemplateContract.h"

namespace nv1::game {
namespace {

using nv1::testing::RealTemplate;

// The template's controller, its view placed in a 565 x 145 mount as the map's tips panel is.
Nv1StageTipsViewController* Mounted(RealTemplate& view) {
  // The mount is made under the view's current parent before the view moves into it, so the view
  // takes the old place one level deeper. The result belongs to the template's root and is null
  // when the root has no such component, which both tests assert against.
  SceneObject* mount = SceneObject::Create("TipsPanel", view.root()->parent(), TransformKind::Rect);
  mount->rectTransform()->SetSizeDelta({565, 145});
  view.root()->SetParent(mount, false);
  return view.root()->GetComponent<Nv1StageTipsViewController>();
}

TEST(Nv1StageTipsViewControllerTest, TheTemplateKeepsItsContractAndShowsAStage) {
  RealTemplate view("Nv1StageTipsView");
  ASSERT_TRUE(view.ok()) << view.error();
  Nv1StageTipsViewController* tips = Mounted(view);
  ASSERT_NE(tips, nullptr);
  // Capturing starts after loading and mounting, so the count below is about Initialize.
  LogCapture log;
  QxStage stage;
  stage.name = "Lamp Alley";
  stage.details = "Short.";
  tips->Initialize(&stage);
  // The streamed part is evaluated only when the comparison fails, so front() is not called on an
  // empty list when there are no errors.
  EXPECT_EQ(log.Count(LogLevel::Error), 0u) << log.Messages(LogLevel::Error).front();
  EXPECT_EQ(tips->titleText->text(), "Lamp Alley");
  EXPECT_TRUE(tips->titleRowRoot->activeSelf());
  EXPECT_EQ(tips->detailsText->alignment(), TextAnchor::UpperCenter);
  EXPECT_FALSE(tips->resultText->sceneObject()->activeSelf()) << "never won: no record";

  // The same view is filled again from here on, so each Initialize has to replace what the
  // previous call left, here the centred alignment of the short text.
  stage.details = std::string(120, 'w');  // wider than the box: read from the left
  tips->Initialize(&stage);
  EXPECT_EQ(tips->detailsText->alignment(), TextAnchor::UpperLeft);
  stage.details.clear();
  tips->Initialize(&stage);
  EXPECT_FALSE(tips->detailsText->sceneObject()->activeSelf());

  // A null stage is accepted: the row is hidden and the earlier "Lamp Alley" is cleared too.
  tips->Initialize(nullptr);
  EXPECT_FALSE(tips->titleRowRoot->activeSelf());
  EXPECT_EQ(tips->titleText->text(), "");
}

TEST(Nv1StageTipsViewControllerTest, EachBrokenGroupOfTheContractLogsItsMessageAndShowsNothing) {
  struct Row {
    const char* what;
    std::function<void(Nv1StageTipsViewController&)> breakIt;
    const char* message;
  };
  // Each row breaks one thing. Rows that share a message reach the same group through different
  // conditions, and small deviations count: moving the details column by 4 is already an error.
  const Row rows[] = {
      {"references", [](Nv1StageTipsViewController& t) { t.resultText.reset(); }, "prefab 引用不完整。"},
      {"background", [](Nv1StageTipsViewController& t) { t.GetComponent<Image>()->SetRaycastTarget(true); },
       "根背景未覆盖源 565×145 info 区域。"},
      {"background size", [](Nv1StageTipsViewController& t) { t.rectTransform()->SetSizeDelta({-10, 0}); },
       "根背景未覆盖源 565×145 info 区域。"},
      {"details column", [](Nv1StageTipsViewController& t) { t.titleRowRoot->parent()->rectTransform()->SetAnchoredPosition({4, 0}); },
       "Details 未对齐源 524×116 居中区域。"},
      {"title sizes", [](Nv1StageTipsViewController& t) { t.secondTitleText->rectTransform()->SetSizeDelta({120, 30}); },
       "标题行或描述框尺寸未对齐源 getDetailsView。"},
      {"layouts", [](Nv1StageTipsViewController& t) { t.titleRowRoot->GetComponent<HorizontalLayoutGroup>()->SetChildForceExpandWidth(true); },
       "详情纵向布局或标题横向布局契约异常。"},
      {"text style", [](Nv1StageTipsViewController& t) { t.detailsText->SetColor({0.2f, 0, 0, 1}); },
       "关卡详情文字样式或射线契约异常。"},
      {"text rays", [](Nv1StageTipsViewController& t) { t.titleText->SetRaycastTarget(true); },
       "关卡详情文字样式或射线契约异常。"},
  };
  // A fresh template for each row keeps one break from leaking into the next.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    RealTemplate view("Nv1StageTipsView");
    ASSERT_TRUE(view.ok()) << view.error();
    Nv1StageTipsViewController* tips = Mounted(view);
    ASSERT_NE(tips, nullptr);
    // The break comes before Initialize, which is where the contract is checked.
    row.breakIt(*tips);
    LogCapture log;
    QxStage stage;
    stage.name = "Lamp Alley";
    tips->Initialize(&stage);
    // Exactly one error means that a broken group does not set off the others' messages. ASSERT
    // also guards the front() below, at the price of skipping the remaining rows.
    ASSERT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_EQ(log.Messages(LogLevel::Error).front(), std::string("[Nv1StageTipsViewController] ") + row.message);
    // The stage has a name, so an empty title shows that it was not written.
    if (tips->titleText) EXPECT_EQ(tips->titleText->text(), "") << "the view stays empty";
  }
}

}  // namespace
}  // namespace nv1::game
