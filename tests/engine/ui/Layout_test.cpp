// Vertical, horizontal and grid groups from the children's layout sizes, content size fitters,
// layout elements, and when layouts are rebuilt.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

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

// A child's rectangle in its group's space (the groups below have their pivot at the
// bottom-left, so that is the group's rect space too).
Rect RectInParent(const RectTransform& rt) {
  const Rect r = rt.rect();
  const Vector3 p = rt.localPosition();
  // The rect is relative to the child's pivot, so the position has to be added. A 10 x 10 child
  // with a centred pivot has its rect at (-5, -5); at position (5, 5) it lies at (0, 0) in the
  // group.
  return {p.x + r.x, p.y + r.y, r.width, r.height};
}

void ExpectRect(const RectTransform& rt, Rect expected) {
  const Rect r = RectInParent(rt);
  // Compared value by value with float tolerance, and with the name of the object in the message,
  // because one case checks several children.
  EXPECT_FLOAT_EQ(r.x, expected.x) << rt.name();
  EXPECT_FLOAT_EQ(r.y, expected.y) << rt.name();
  EXPECT_FLOAT_EQ(r.width, expected.width) << rt.name();
  EXPECT_FLOAT_EQ(r.height, expected.height) << rt.name();
}

class LayoutTest : public testing::UiFixture {
 protected:
  static RectTransform* Child(SceneObject* parent, const std::string& name, Vector2 preferred) {
    // The actual size starts at 10 x 10, different from the preferred sizes used in most cases.
    // The result thus shows whether a group applied the preferred size or left the child as it
    // was.
    RectTransform* rt = MakeRect(name, parent, {0, 0, 10, 10});
    auto* e = rt->sceneObject()->AddComponent<LayoutElement>();
    e->SetPreferredWidth(preferred.x);
    e->SetPreferredHeight(preferred.y);
    return rt;
  }
};

TEST_F(LayoutTest, VerticalGroupStacksPreferredSizesSkippingHiddenChildren) {
  struct Case {
    const char* name;
    std::function<void(VerticalLayoutGroup&)> configure;
    Rect a, b, c;
    Vector2 preferred{100, 123};  // the group's own: widest child or stack, plus padding
  };
  // Group 200 x 400; padding left 10, right 10, top 20, bottom 5; spacing 4. Children a 50 x 30,
  // b 80 x 40, a hidden one, c 60 x 20 (preferred sizes); they take 123 of the height.
  const std::vector<Case> cases = {
      {"upper left", [](VerticalLayoutGroup&) {}, {10, 350, 50, 30}, {10, 306, 80, 40}, {10, 282, 60, 20}},
      {"reverse arrangement", [](VerticalLayoutGroup& g) { g.SetReverseArrangement(true); }, {10, 282, 50, 30},
       {10, 316, 80, 40}, {10, 360, 60, 20}},
      {"middle centre", [](VerticalLayoutGroup& g) { g.SetChildAlignment(TextAnchor::MiddleCenter); },
       {75, 211.5f, 50, 30}, {60, 167.5f, 80, 40}, {70, 143.5f, 60, 20}},
      {"force expand width", [](VerticalLayoutGroup& g) { g.SetChildForceExpandWidth(true); }, {10, 350, 180, 30},
       {10, 306, 180, 40}, {10, 282, 180, 20}},
      {"sizes not controlled",
       [](VerticalLayoutGroup& g) {
         // With control off, the group goes by the children's actual 10 x 10 instead of their
         // preferred sizes. Its own height becomes 25 of padding + 3 * 10 + 2 * 4 = 63, and its
         // width 10 + 20 = 30.
         g.SetChildControlWidth(false);
         g.SetChildControlHeight(false);
       },
       {10, 370, 10, 10}, {10, 356, 10, 10}, {10, 342, 10, 10}, {30, 63}},
  };
  // In the upper left case a starts below the top padding: 400 - 20 - 30 = 350. Then b is at 350 -
  // 4 - 40 = 306 and c at 306 - 4 - 20 = 282. In the middle, half of the free 400 - 123 = 277
  // moves them down by 138.5, so a lands at 211.5, and across the inner width of 180 it is centred
  // at 10 + (180 - 50) / 2 = 75.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    Canvas* canvas = MakeCanvas();
    RectTransform* group = MakeRect("group", canvas->sceneObject(), {0, 0, 200, 400});
    auto* v = group->sceneObject()->AddComponent<VerticalLayoutGroup>();
    v->SetPadding({10, 10, 20, 5});
    v->SetSpacing(4);
    v->SetChildForceExpandWidth(false);
    v->SetChildForceExpandHeight(false);
    // Runs after the common settings, so that a case can override them.
    c.configure(*v);
    RectTransform* a = Child(group->sceneObject(), "a", {50, 30});
    RectTransform* b = Child(group->sceneObject(), "b", {80, 40});
    // Stands between b and c on purpose of the sums: if it still counted, it would add 100 + 4 to
    // the height and push c down, and at 100 wide it would replace b as the widest child.
    Child(group->sceneObject(), "hidden", {100, 100})->sceneObject()->SetActive(false);
    RectTransform* cc = Child(group->sceneObject(), "c", {60, 20});
    LayoutRebuilder::ForceRebuildLayoutImmediate(*group);
    ExpectRect(*a, c.a);
    ExpectRect(*b, c.b);
    ExpectRect(*cc, c.c);
    // Read after the rebuild, because the group works out its own preferred size from its children
    // during that pass.
    EXPECT_FLOAT_EQ(v->preferredWidth(), c.preferred.x);
    EXPECT_FLOAT_EQ(v->preferredHeight(), c.preferred.y);
  }
}

TEST_F(LayoutTest, HorizontalGroupLinesUpPreferredSizes) {
  struct Case {
    const char* name;
    std::function<void(HorizontalLayoutGroup&)> configure;
    Rect a, b;
  };
  // Group 400 x 100; padding left 10, top 5; spacing 6. Children a 50 x 30, a hidden one, b 80 x 40.
  const std::vector<Case> cases = {
      {"upper left", [](HorizontalLayoutGroup&) {}, {10, 65, 50, 30}, {66, 55, 80, 40}},
      {"reverse arrangement", [](HorizontalLayoutGroup& g) { g.SetReverseArrangement(true); }, {96, 65, 50, 30},
       {10, 55, 80, 40}},
      {"lower right", [](HorizontalLayoutGroup& g) { g.SetChildAlignment(TextAnchor::LowerRight); }, {264, 0, 50, 30},
       {320, 0, 80, 40}},
      {"force expand height", [](HorizontalLayoutGroup& g) { g.SetChildForceExpandHeight(true); }, {10, 0, 50, 95},
       {66, 0, 80, 95}},
  };
  // For the upper left, b starts at 10 + 50 + 6 = 66. For the lower right, the children and the
  // gap take 136, so a starts at 400 - 136 = 264 and b at 320, ending at the right edge; the top
  // padding of 5 has no effect on their y of 0. Expanded heights fill 100 - 5 = 95.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    Canvas* canvas = MakeCanvas();
    RectTransform* group = MakeRect("group", canvas->sceneObject(), {0, 0, 400, 100});
    auto* h = group->sceneObject()->AddComponent<HorizontalLayoutGroup>();
    h->SetPadding({10, 0, 5, 0});
    h->SetSpacing(6);
    h->SetChildForceExpandWidth(false);
    h->SetChildForceExpandHeight(false);
    // As in the vertical test, the case's own setting comes last and wins over the defaults above.
    c.configure(*h);
    RectTransform* a = Child(group->sceneObject(), "a", {50, 30});
    // The hidden child lies between the two visible ones, so it must take neither its width nor a
    // second gap of 6.
    Child(group->sceneObject(), "hidden", {100, 100})->sceneObject()->SetActive(false);
    RectTransform* b = Child(group->sceneObject(), "b", {80, 40});
    LayoutRebuilder::ForceRebuildLayoutImmediate(*group);
    ExpectRect(*a, c.a);
    ExpectRect(*b, c.b);
  }
}

TEST_F(LayoutTest, ContentSizeFitterTakesThePreferredSize) {
  // A list as the fame screen has it: rows of 1136 x 85 placed but not sized by the group.
  Canvas* canvas = MakeCanvas();
  RectTransform* content = MakeRect("content", canvas->sceneObject(), {0, 0, 1136, 10});
  auto* v = content->sceneObject()->AddComponent<VerticalLayoutGroup>();
  v->SetPadding({0, 0, 25, 24});
  v->SetSpacing(47);
  v->SetChildAlignment(TextAnchor::UpperCenter);
  // The group places the rows but does not size them, so it measures their actual size. That is
  // why the loop below sets the size of each row besides its preferred size.
  v->SetChildControlWidth(false);
  v->SetChildControlHeight(false);
  v->SetChildForceExpandWidth(false);
  v->SetChildForceExpandHeight(false);
  auto* fitter = content->sceneObject()->AddComponent<ContentSizeFitter>();
  fitter->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
  std::vector<RectTransform*> rows;
  for (int i = 0; i < 3; ++i) {
    rows.push_back(Child(content->sceneObject(), "row" + std::to_string(i), {1136, 85}));
    // Without this the rows would stay 10 x 10 and the stack would be measured with 10 per row
    // instead of 85.
    rows.back()->SetSizeDelta({1136, 85});
  }
  LayoutRebuilder::ForceRebuildLayoutImmediate(*content);
  // 49 of padding, 255 of rows and 94 of gaps make 398, starting from a height of 10.
  EXPECT_FLOAT_EQ(content->rect().height, 25 + 24 + 3 * 85 + 2 * 47);
  EXPECT_FLOAT_EQ(content->rect().width, 1136) << "the horizontal axis is left alone";
  // The rows are placed from the top of the fitted height, at 398 - 25 - 85 = 288 for the first
  // and 132 lower for each next one, which leaves the last at 24, the bottom padding. Placing them
  // before the fitter had set the height would put them below the content.
  ExpectRect(*rows[0], {0, 398 - 25 - 85, 1136, 85});
  ExpectRect(*rows[2], {0, 24, 1136, 85});

  // A text sized to its measured size.
  auto* label = MakeRect("label", canvas->sceneObject(), {0, 0, 0, 0})->sceneObject()->AddComponent<Text>();
  label->SetFont(std::make_shared<FixedAdvanceMeasurer>());
  label->SetFontSize(20);
  // At size 20 the measurer gives 10 units per character and 24 per line. The wider line has 6
  // characters, so the label becomes 60 x 48, and the 18 characters set later make it 180 wide.
  label->SetText("two\nlines!");
  auto* labelFitter = label->sceneObject()->AddComponent<ContentSizeFitter>();
  labelFitter->SetHorizontalFit(ContentSizeFitter::FitMode::PreferredSize);
  labelFitter->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
  StepFrames();  // the frame's layout pass picks it up
  EXPECT_FLOAT_EQ(label->rectTransform()->rect().width, 60);
  EXPECT_FLOAT_EQ(label->rectTransform()->rect().height, 48);
  // No rebuild is requested by hand: changing the text must itself mark the label for the next
  // frame's layout.
  label->SetText("a much longer line");
  StepFrames();
  EXPECT_FLOAT_EQ(label->rectTransform()->rect().width, 180);
}

TEST_F(LayoutTest, LayoutElementsOutrankMeasuredSizesAndCanLeaveTheLayout) {
  Canvas* canvas = MakeCanvas();
  RectTransform* group = MakeRect("group", canvas->sceneObject(), {0, 0, 300, 300});
  auto* v = group->sceneObject()->AddComponent<VerticalLayoutGroup>();
  v->SetChildForceExpandWidth(false);
  v->SetChildForceExpandHeight(false);
  // A text (60 x 24 at size 20) whose layout element overrides only its height.
  auto* text = MakeRect("text", group->sceneObject(), {0, 0, 1, 1})->sceneObject()->AddComponent<Text>();
  text->SetFont(std::make_shared<FixedAdvanceMeasurer>());
  text->SetFontSize(20);
  text->SetText("sixsix");
  // The width is left unset here, so it still comes from the text. Sizes are chosen per value and
  // not by taking one component for both axes.
  text->sceneObject()->AddComponent<LayoutElement>()->SetPreferredHeight(50);
  RectTransform* loose = Child(group->sceneObject(), "loose", {100, 100});
  // Takes the child out of both measuring and placing. Were it counted, the child after it would
  // sit 100 lower.
  loose->sceneObject()->GetComponent<LayoutElement>()->SetIgnoreLayout(true);
  loose->SetAnchoredPosition({7, 9});
  RectTransform* after = Child(group->sceneObject(), "after", {20, 20});
  LayoutRebuilder::ForceRebuildLayoutImmediate(*group);
  // The text fills 300 - 50 = 250 up to 300, and the next child follows directly below at 250 - 20
  // = 230, as the group has no spacing set.
  ExpectRect(*text->rectTransform(), {0, 250, 60, 50});
  ExpectRect(*after, {0, 230, 20, 20});
  // The position set by hand must survive the rebuild.
  EXPECT_EQ(loose->anchoredPosition(), (Vector2{7, 9}));
}

TEST_F(LayoutTest, GridFillsCellsFromItsStartCorner) {
  struct Case {
    GridLayoutGroup::Corner corner;
    GridLayoutGroup::Axis axis;
    std::vector<Vector2> origins;  // bottom-left of each child's cell
  };
  // Group 200 x 300, cells 50 x 40 with spacing (10, 5), two columns, five children.
  const Case cases[] = {
      {GridLayoutGroup::Corner::UpperLeft, GridLayoutGroup::Axis::Horizontal,
       {{0, 260}, {60, 260}, {0, 215}, {60, 215}, {0, 170}}},
      {GridLayoutGroup::Corner::LowerRight, GridLayoutGroup::Axis::Horizontal,
       {{60, 170}, {0, 170}, {60, 215}, {0, 215}, {60, 260}}},
      {GridLayoutGroup::Corner::UpperLeft, GridLayoutGroup::Axis::Vertical,
       {{0, 260}, {0, 215}, {0, 170}, {60, 260}, {60, 215}}},
  };
  // A column step is 50 + 10 = 60 and a row step 40 + 5 = 45, so the first row lies at 300 - 40 =
  // 260 and the next ones at 215 and 170. The start corner changes the order of filling within
  // this block, not its place: from the lower right the first child is at (60, 170), the fifth at
  // (60, 260), and (0, 260) stays empty.
  for (const Case& c : cases) {
    Fresh();
    Canvas* canvas = MakeCanvas();
    RectTransform* group = MakeRect("grid", canvas->sceneObject(), {0, 0, 200, 300});
    auto* grid = group->sceneObject()->AddComponent<GridLayoutGroup>();
    grid->SetCellSize({50, 40});
    grid->SetSpacing({10, 5});
    grid->SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount);
    grid->SetConstraintCount(2);
    grid->SetStartCorner(c.corner);
    grid->SetStartAxis(c.axis);
    // Filling downwards is limited by rows instead of columns. Three rows for five children give
    // two columns again, so the block has the same extent as in the other cases, with the second
    // column one cell short.
    if (c.axis == GridLayoutGroup::Axis::Vertical) {
      grid->SetConstraint(GridLayoutGroup::Constraint::FixedRowCount);
      grid->SetConstraintCount(3);
    }
    std::vector<RectTransform*> children;
    // The cells start with an empty rectangle, so the 50 x 40 checked below can only come from the
    // grid.
    for (int i = 0; i < 5; ++i) children.push_back(MakeRect("cell" + std::to_string(i), group->sceneObject(), {}));
    StepFrames();
    for (size_t i = 0; i < children.size(); ++i) {
      SCOPED_TRACE(int(i));
      ExpectRect(*children[i], {c.origins[i].x, c.origins[i].y, 50, 40});
    }
  }
}

}  // namespace
}  // namespace nv1

namespace nv1 {
namespace {

TEST_F(LayoutTest, AChildDestroyedBetweenFramesIsNoLongerPlaced) {
  // A fitter with no group above a group: the fitter's rebuild reaches the group before the
  // group gathers its children again.
  Canvas* canvas = MakeCanvas();
  RectTransform* outer = MakeRect("outer", canvas->sceneObject(), {0, 0, 300, 300});
  outer->sceneObject()->AddComponent<ContentSizeFitter>()->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
  RectTransform* group = MakeRect("group", outer->sceneObject(), {0, 0, 300, 300});
  group->sceneObject()->AddComponent<VerticalLayoutGroup>();
  RectTransform* gone = Child(group->sceneObject(), "gone", {10, 10});
  RectTransform* kept = Child(group->sceneObject(), "kept", {10, 10});
  // This first layout makes the group gather both children. Without it, the group would hold
  // nothing that the destruction below could make out of date.
  StepFrames();
  // The object is gone at once, before the next layout, so a child list kept from the previous
  // frame would still refer to it when the fitter's rebuild comes to the group.
  Object::DestroyImmediate(gone->sceneObject());
  StepFrames();
  // The top edge is checked rather than the whole rectangle, so the result does not depend on how
  // tall the group makes its one remaining child. If the destroyed child still took part, this one
  // would lie below it and end lower than 300.
  EXPECT_FLOAT_EQ(RectInParent(*kept).yMax(), 300) << "the remaining child moved up to the top";
}

}  // namespace
}  // namespace nv1
