// Layouts rebuilt only where something changed: after each kind of change, the interface's
// layout step leaves every rectangle where rebuilding every layout would put it, and frames
// without a change rebuild nothing.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Screen.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/FixedAdvanceMeasurer.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace nv1 {
namespace {

// A layout element that counts how often its inputs are calculated.
class CountingElement final : public Component, public ILayoutElement {
  NV1_COMPONENT(CountingElement)

 public:
  // The count goes up in the horizontal input pass alone, so a single rebuild that reaches this
  // element adds one rather than one per axis.
  void CalculateLayoutInputHorizontal() override { ++calculations; }
  float minWidth() const override { return -1; }
  float preferredWidth() const override { return 40; }
  float flexibleWidth() const override { return -1; }
  float minHeight() const override { return -1; }
  float preferredHeight() const override { return 20; }
  float flexibleHeight() const override { return -1; }
  int layoutPriority() const override { return 0; }
  int calculations = 0;
};

// Both parts are needed. The rect is relative to the object's own pivot and stays the same when
// the object is merely moved; the position catches that.
struct Placement {
  Rect rect;
  Vector3 position;
  // Exact equality of the floats, without tolerance: a partial rebuild has to arrive at the very
  // numbers a full one gives.
  bool operator==(const Placement&) const = default;
};

class LayoutRebuilderTest : public testing::UiFixture {
 public:  // the cases' lambdas reach in
  // A busy screen: a grid of slots with a count each, and a list of rows (an icon, a title and
  // a value in a horizontal group) in a vertical group sized by a fitter; one row holds a badge
  // sized by its own fitter under a plain object (a root inside a root).
  void Build() {
    font_ = std::make_shared<FixedAdvanceMeasurer>();
    canvas_ = MakeCanvas();
    auto* scaler = canvas_->sceneObject()->AddComponent<CanvasScaler>();
    scaler->SetUiScaleMode(ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution({1334, 750});
    SceneObject* root = canvas_->sceneObject();

    // At 420 units, five columns of 76 with gaps of 4 fit (396) and six (476) do not. The case
    // that narrows the grid to 170 leaves room for two (156), so its slots have to flow into new
    // rows.
    grid_ = MakeRect("grid", root, {0, 0, 420, 700});
    auto* g = grid_->sceneObject()->AddComponent<GridLayoutGroup>();
    g->SetCellSize({76, 76});
    g->SetSpacing({4, 4});
    for (int i = 0; i < 12; ++i) {
      SceneObject* slot = MakeRect("slot" + std::to_string(i), grid_->sceneObject(), {0, 0, 76, 76})->sceneObject();
      Label(slot, std::to_string(i));
    }
    // The probe is itself a child of the grid, so its count shows when the grid's layout gathers
    // its children's sizes. The list gets its own probe in the same way.
    gridProbe_ = MakeRect("probe", grid_->sceneObject(), {0, 0, 10, 10})->sceneObject()->AddComponent<CountingElement>();

    // The height starts at 0 because the fitter added below sets it from the rows.
    content_ = MakeRect("content", root, {500, 0, 500, 0});
    list_ = content_->sceneObject()->AddComponent<VerticalLayoutGroup>();
    list_->SetSpacing(8);
    list_->SetPadding({4, 4, 6, 6});
    content_->sceneObject()->AddComponent<ContentSizeFitter>()->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
    for (int i = 0; i < 6; ++i) AddRow(i);
    listProbe_ = MakeRect("probe", content_->sceneObject(), {0, 0, 10, 10})->sceneObject()->AddComponent<CountingElement>();

    // Needs the rows to exist already. The holder has no layout group, so the row places the
    // holder but nothing passes the badge's size on to it: a change of the badge's text has to be
    // handled at the badge itself.
    SceneObject* holder = MakeRect("holder", rows_[2]->sceneObject(), {0, 0, 30, 30})->sceneObject();
    badge_ = MakeRect("badge", holder, {0, 0, 10, 10});
    badge_->sceneObject()->AddComponent<ContentSizeFitter>()->SetHorizontalFit(ContentSizeFitter::FitMode::PreferredSize);
    badgeText_ = Label(badge_->sceneObject(), "new");
    badge_->sceneObject()->AddComponent<HorizontalLayoutGroup>()->SetChildControlWidth(true);
  }
  Text* Label(SceneObject* parent, const std::string& s) {
    Text* t = MakeRect("label", parent, {0, 0, 80, 30})->sceneObject()->AddComponent<Text>();
    t->SetFont(font_);
    t->SetFontSize(20);
    t->SetText(s);
    return t;
  }
  // Appends to rows_ and titles_, so for the six rows of Build the index in both equals i. A row
  // added later goes to the end of the list, behind the probe.
  RectTransform* AddRow(int i) {
    RectTransform* row = MakeRect("row" + std::to_string(i), content_->sceneObject(), {0, 0, 500, 60});
    // The fixed height comes from this element and not from the row's contents, which is why the
    // case with the bigger font shows in the title's width and the case with the taller row
    // changes this value.
    row->sceneObject()->AddComponent<LayoutElement>()->SetPreferredHeight(60);
    auto* h = row->sceneObject()->AddComponent<HorizontalLayoutGroup>();
    h->SetSpacing(10);
    // Spare width is not shared out among the children. With widths controlled by the group, a
    // longer title therefore pushes the value next to it by exactly its growth.
    h->SetChildForceExpandWidth(false);
    h->SetChildControlWidth(true);
    MakeImage("icon", row->sceneObject(), {0, 0, 50, 50});
    titles_.push_back(Label(row->sceneObject(), "Title " + std::to_string(i)));
    Label(row->sceneObject(), "+ " + std::to_string(100 * i));
    rows_.push_back(row);
    return row;
  }

  // Every rectangle below the canvas, by its path of names and sibling indexes.
  std::map<std::string, Placement> Snapshot() const {
    std::map<std::string, Placement> out;
    // A std::function, since the lambda calls itself by name.
    std::function<void(SceneObject&, const std::string&)> visit = [&](SceneObject& o, const std::string& path) {
      // An object without a rectangle gets no entry, but its children are still visited. Nothing
      // here looks at the active state, so a hidden row can be compared too.
      if (RectTransform* rt = o.rectTransform()) out[path] = {rt->rect(), rt->localPosition()};
      for (size_t i = 0; i < o.childCount(); ++i) {
        SceneObject& child = *o.GetChild(i);
        // Gives paths such as canvas/0grid/3slot3. The index keeps apart siblings that share a
        // name, such as the two labels of a row, and makes a changed order of siblings visible as
        // different keys.
        visit(child, path + "/" + std::to_string(i) + child.name());
      }
    };
    visit(*canvas_->sceneObject(), "canvas");
    return out;
  }
  // What rebuilding every layout gives.
  std::map<std::string, Placement> FullRebuild() const {
    // This lays out the live scene in place, not a copy. A snapshot meant to show the partial
    // rebuild must be taken before this call.
    LayoutRebuilder::RebuildLayoutsUnder(*canvas_->sceneObject());
    return Snapshot();
  }

  std::shared_ptr<FixedAdvanceMeasurer> font_;
  Canvas* canvas_ = nullptr;
  RectTransform *grid_ = nullptr, *content_ = nullptr, *badge_ = nullptr;
  VerticalLayoutGroup* list_ = nullptr;
  std::vector<RectTransform*> rows_;
  std::vector<Text*> titles_;
  Text* badgeText_ = nullptr;
  CountingElement *gridProbe_ = nullptr, *listProbe_ = nullptr;
};

TEST_F(LayoutRebuilderTest, AfterEveryKindOfChangeTheRectanglesAreThoseOfAFullRebuild) {
  struct Case {
    const char* name;
    std::function<void(LayoutRebuilderTest&)> change;
    // False only drops the demand that something ended up elsewhere; it does not demand that
    // nothing moved. It suits a slot moved by hand, which the grid puts back, and a screen of 2668
    // x 1500, twice the 1334 x 750 reference in both directions, so the canvas keeps its size in
    // units.
    bool moves = true;  // whether the rectangles end up elsewhere
  };
  const Case cases[] = {
      {"a longer title", [](LayoutRebuilderTest& t) { t.titles_[1]->SetText("A much longer title than before"); }},
      {"a bigger font", [](LayoutRebuilderTest& t) { t.titles_[3]->SetFontSize(34); }},
      {"a taller row", [](LayoutRebuilderTest& t) { t.rows_[0]->sceneObject()->GetComponent<LayoutElement>()->SetPreferredHeight(90); }},
      {"the list's spacing", [](LayoutRebuilderTest& t) { t.list_->SetSpacing(20); }},
      {"the list's padding", [](LayoutRebuilderTest& t) { t.list_->SetPadding({10, 2, 30, 0}); }},
      {"the grid's cells", [](LayoutRebuilderTest& t) { t.grid_->sceneObject()->GetComponent<GridLayoutGroup>()->SetCellSize({60, 90}); }},
      {"a row added", [](LayoutRebuilderTest& t) { t.AddRow(9); }},
      {"a row destroyed", [](LayoutRebuilderTest& t) { Object::DestroyImmediate(t.rows_[4]->sceneObject()); }},
      {"a row hidden", [](LayoutRebuilderTest& t) { t.rows_[1]->sceneObject()->SetActive(false); }},
      {"a row's element disabled", [](LayoutRebuilderTest& t) { t.rows_[5]->sceneObject()->GetComponent<LayoutElement>()->SetEnabled(false); }},
      {"a row moved to the top", [](LayoutRebuilderTest& t) { t.rows_[3]->sceneObject()->SetSiblingIndex(0); }},
      {"a row moved into the grid", [](LayoutRebuilderTest& t) { t.rows_[2]->sceneObject()->SetParent(t.grid_->sceneObject(), false); }},
      {"a slot moved by hand", [](LayoutRebuilderTest& t) { t.grid_->sceneObject()->GetChild(3)->rectTransform()->SetAnchoredPosition({333, 1}); },
       false},
      {"the grid narrowed", [](LayoutRebuilderTest& t) { t.grid_->SetSizeDelta({170, 700}); }},
      {"the badge's word", [](LayoutRebuilderTest& t) { t.badgeText_->SetText("brand new"); }},
      {"the group on a row removed", [](LayoutRebuilderTest& t) { Object::DestroyImmediate(t.rows_[0]->sceneObject()->GetComponent<HorizontalLayoutGroup>()); },
       false},
      {"a bigger screen", [](LayoutRebuilderTest&) { Screen::SetSize(2668, 1500); }, false},
      {"a wider screen", [](LayoutRebuilderTest&) { Screen::SetSize(2000, 750); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    // The vectors hold raw pointers into the scene of the previous case. They must be emptied
    // before Build appends, or rows_[0] would still mean a row of the old scene. Build overwrites
    // the single pointers itself.
    rows_.clear();
    titles_.clear();
    Build();
    // Settles everything that building marked as changed. Without this step the next one would lay
    // out the whole new scene anyway, and the case would pass even if its change marked nothing.
    UISystem::UpdateLayout();
    const auto before = Snapshot();
    c.change(*this);
    UISystem::UpdateLayout();
    // Taken before FullRebuild in the comparison below, which would otherwise overwrite the result
    // being tested.
    const auto after = Snapshot();
    if (c.moves) EXPECT_NE(after, before) << "the change moved nothing: it tests nothing";
    EXPECT_EQ(after, FullRebuild());
    UISystem::UpdateLayout();
    EXPECT_EQ(Snapshot(), after) << "a frame without a change keeps the rectangles";
  }
}

TEST_F(LayoutRebuilderTest, FramesWithoutAChangeRebuildNothingAndAChangeOnlyItsOwnRoot) {
  Build();
  UISystem::UpdateLayout();
  // The probes must have been reached at least once. If they were not part of a layout, the
  // unchanged counts below would prove nothing.
  ASSERT_GT(gridProbe_->calculations, 0);
  ASSERT_GT(listProbe_->calculations, 0);
  // The counts after the first layout are the baseline, so the test does not depend on how many
  // calculations building takes.
  const int grid = gridProbe_->calculations, list = listProbe_->calculations;
  for (int frame = 0; frame < 3; ++frame) UISystem::UpdateLayout();
  EXPECT_EQ(gridProbe_->calculations, grid);
  EXPECT_EQ(listProbe_->calculations, list);
  // Setting what is already there changes nothing.
  titles_[0]->SetText(titles_[0]->text());
  // 8 is the spacing Build already set. The setter has to notice the equal value and leave the
  // layout unmarked.
  list_->SetSpacing(8);
  UISystem::UpdateLayout();
  EXPECT_EQ(listProbe_->calculations, list);

  titles_[0]->SetText("Another title");
  UISystem::UpdateLayout();
  EXPECT_EQ(gridProbe_->calculations, grid) << "the grid is a root of its own";
  // One title changed deep inside a row, and the list is calculated exactly once more: the change
  // travels up to the content, and being marked by several objects on the way does not repeat the
  // work.
  EXPECT_EQ(listProbe_->calculations, list + 1);
  // Code that reads sizes right after a change still rebuilds at once.
  titles_[0]->SetText("Yet another one");
  // The second extra calculation comes from this call itself, without a frame in between.
  LayoutRebuilder::ForceRebuildLayoutImmediate(*content_);
  EXPECT_EQ(listProbe_->calculations, list + 2);
}

}  // namespace
}  // namespace nv1
