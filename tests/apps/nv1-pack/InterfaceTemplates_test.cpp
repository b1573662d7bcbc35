// The interface templates the build writes from content/ui, instantiated from the real package
// and held to the static contracts their screens check.
#include <gtest/gtest.h>

#include "apps/nv1-pack/PackPipeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "src/ui/Nv1PopAnimationView.h"
#include "support/TempDirectory.h"
#include "support/TemplateContract.h"

namespace nv1::pack {
namespace {

using nv1::testing::RealTemplate;
namespace fs = std::filesystem;

// Holds the dialog to the names, component types and parents listed here. Renaming or moving a
// node in the template fails the matching line.
TEST(InterfaceTemplates, DialogHoldsEveryReferenceItsViewNeeds) {
  RealTemplate view("Nv1DialogView");
  ASSERT_TRUE(view.ok()) << view.error();
  // The seventeen references, in the view's order; the panel parents the positioned children.
  ASSERT_NE(view.Node("DialogRoot"), nullptr);
  Image* panel = view.Require<Image>("Panel");
  ASSERT_NE(panel, nullptr);
  // The values run in the order anchor minimum, anchor maximum, pivot, position, size: here a
  // panel of 480 by 280 centred in its parent.
  view.ExpectRect("Panel", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {480, 280}});
  for (const char* name : {"Title", "Message", "CostTitle", "CostValue", "CostSuffix", "PreviewName"}) view.Require<Text>(name);
  for (const char* name : {"CostCoin", "PreviewImage", "Star1", "Star2", "Star3", "Crown"}) view.Require<Image>(name);
  for (const char* name : {"Title", "Message", "CostRow", "Preview", "YesButton", "NoButton", "OkButton"}) {
    SceneObject* child = view.Node(name);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->parent(), panel->sceneObject()) << name;
    // Position and size are read back from the node itself, so they match by construction and the
    // layout may move freely. What is held is the top-left anchor and pivot, the origin that
    // positions in the panel are measured from.
    view.ExpectRect(name, {{0, 1}, {0, 1}, {0, 1}, view.Node(name)->rectTransform()->anchoredPosition(),
                           view.Node(name)->rectTransform()->sizeDelta()});
  }
  for (const char* star : {"Star1", "Star2", "Star3", "Crown"}) EXPECT_EQ(view.Node(star)->parent(), view.Node("Preview"));
  for (const char* name : {"YesButton", "NoButton", "OkButton"}) {
    Button* button = view.Require<Button>(name);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->targetGraphic(), view.Node(name)->GetComponent<Image>()) << name << " tints its own image";
  }
  // A full-screen blocker under the panel catches every tap behind the dialog.
  Image* blocker = view.Require<Image>("Blocker");
  ASSERT_NE(blocker, nullptr);
  EXPECT_TRUE(blocker->raycastTarget());
  // Anchors from corner to corner with no added size make the blocker stretch over its whole
  // parent at any screen size.
  view.ExpectRect("Blocker", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
  // Siblings are drawn in index order, so the lower index keeps the blocker beneath the panel and
  // leaves the buttons reachable.
  EXPECT_LT(blocker->sceneObject()->GetSiblingIndex(), panel->sceneObject()->GetSiblingIndex());
}

TEST(InterfaceTemplates, StageTipsKeepTheirLayoutContract) {
  RealTemplate view("Nv1StageTipsView", {565, 145});
  ASSERT_TRUE(view.ok()) << view.error();
  // The root stretches and has no size of its own, so it takes its extent from whatever parent it
  // is placed in.
  view.ExpectRect("Nv1StageTipsView", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
  Image* background = view.root()->GetComponent<Image>();
  ASSERT_NE(background, nullptr);
  EXPECT_NE(background->sprite(), nullptr);
  // The background and the texts take no raycasts, so the tips do not catch taps through them.
  EXPECT_FALSE(background->raycastTarget());
  EXPECT_NE(view.root()->GetComponent<game::Nv1PopAnimationView>(), nullptr);

  SceneObject* row = view.Node("TitleRow");
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->parent(), view.Node("Details"));
  // The height is the sum of the column's content: 38 for the title row, 2 for spacing and 76 for
  // the details text make 116. Changing one of these means changing the others.
  view.ExpectRect("Details", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {524, 116}});
  RealTemplate::ExpectNear(row->rectTransform()->sizeDelta(), {524, 38}, "title row");
  RealTemplate::ExpectNear(view.Node("DetailsText")->rectTransform()->sizeDelta(), {460, 76}, "details text");
  // Expected height, font size and style for each text, in one table so that the loop applies the
  // same colour and raycast checks to all four.
  struct TextRow { const char* name; float height; int size; FontStyle style; } texts[] = {
      {"Title", 38, 32, FontStyle::Bold}, {"SecondTitle", 28, 24, FontStyle::Normal},
      {"Result", 38, 32, FontStyle::Normal}, {"DetailsText", 76, 24, FontStyle::Normal}};
  for (const TextRow& t : texts) {
    SCOPED_TRACE(t.name);
    Text* text = view.Require<Text>(t.name);
    ASSERT_NE(text, nullptr);
    EXPECT_FLOAT_EQ(text->rectTransform()->sizeDelta().y, t.height);
    EXPECT_EQ(text->fontSize(), t.size);
    EXPECT_EQ(text->fontStyle(), t.style);
    EXPECT_EQ(text->color(), (Color{0, 0, 0, 1}));
    EXPECT_FALSE(text->raycastTarget());
  }
  auto* column = view.Require<VerticalLayoutGroup>("Details");
  ASSERT_NE(column, nullptr);
  EXPECT_FLOAT_EQ(column->spacing(), 2);
  EXPECT_EQ(column->childAlignment(), TextAnchor::MiddleCenter);
  // The column only places its children. If it controlled or expanded them, the fixed sizes
  // checked above, 524 by 38 and 460 by 76, would no longer hold.
  EXPECT_FALSE(column->childControlWidth() || column->childControlHeight() || column->childForceExpandWidth() ||
               column->childForceExpandHeight());
  auto* titles = view.Require<HorizontalLayoutGroup>("TitleRow");
  ASSERT_NE(titles, nullptr);
  EXPECT_EQ(titles->childAlignment(), TextAnchor::MiddleCenter);
  // The row sets its children's widths, so the titles sit side by side according to their text,
  // while their heights stay as authored.
  EXPECT_TRUE(titles->childControlWidth());
  EXPECT_FALSE(titles->childControlHeight() || titles->childForceExpandWidth() || titles->childForceExpandHeight());
}

// Runs the whole pack on content that is sound except for one template with an unknown component,
// and expects a failed result whose message carries both the template's package path and the
// reason.
TEST(TemplateCheck, ATemplateThatDoesNotInstantiateFailsThePackNamingItAndTheReason) {
  nv1::testing::TempDirectory content, out;
  // The fixture content is copied to a temporary folder first, so the broken template and the
  // edited rules never touch the shared fixture.
  fs::copy(fs::path(NV1_FIXTURES_DIR) / "assets/content", content.path(), fs::copy_options::recursive);
  content.Write("ui/Broken.json", R"({ "root": { "name": "Broken", "children": [ { "name": "Gauge", "Nv1NoSuchGauge": {} } ] } })");
  std::string rules = nv1::testing::ReadText(content / "package.json");
  // Inserts the new member just before the last closing brace, the end of the outer object. The
  // leading comma relies on that object already having a member.
  rules.insert(rules.rfind('}'), ", \"ui\": \"ui\"\n");
  content.Write("package.json", rules);
  PackOptions options;
  options.content = content.path();
  options.out = out.path() / "package";
  PackResult result = PackPipeline::Run(options);
  // The fatal check comes first because the error text below means something only when the run has
  // failed.
  ASSERT_FALSE(result.ok);
  EXPECT_NE(result.error.find("Assets/QxRes/Prefabs/Nv1/Broken.prefab"), std::string::npos) << result.error;
  EXPECT_NE(result.error.find("unknown component type \"Nv1NoSuchGauge\""), std::string::npos) << result.error;
  EXPECT_FALSE(fs::exists(out.path() / "package")) << "nothing is written";
}

}  // namespace
}  // namespace nv1::pack
