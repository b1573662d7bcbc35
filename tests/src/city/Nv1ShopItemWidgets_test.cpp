// The shop's item widgets on the real template: a slot's stars and its crown's swell, a
// comparison column's rows, arrows and geometry, and a hero row's portrait and comparisons.
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/RectTransform.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "src/city/Nv1ShopItemComparisonView.h"
#include "src/data/QxItem.h"
#include "tests/src/city/ShopFixture.h"

namespace nv1::game {
namespace {

// Each test starts with the shop open and its stock emptied, so what a stock slot shows comes from
// the test's own Refresh calls.
class ShopWidgetsTest : public testing::ShopFixture {
 protected:
  void SetUp() override {
    ShopFixture::SetUp();
    OpenMapAfterFirstWin([](GameData& save) { save.CleanShopItemList(); });
    ASSERT_TRUE(OpenShop());
  }
  // A copy of Brass Knuckles changed by `edit`.
  static std::shared_ptr<QxItem> Item(const std::function<void(QxItem&)>& edit) {
    // The item is copied before the edit, so a changed level or attack stays in this copy and does
    // not reach the item Owned handed out.
    auto item = std::make_shared<QxItem>(*Owned(311101)->item);
    edit(*item);
    return item;
  }
  // A missing image counts as hidden. Only the object's own active flag is read, so a switched-off
  // parent makes no difference here.
  static bool Shown(const Ref<Image>& image) { return image && image->sceneObject()->activeSelf(); }
  // An image without a sprite gives an empty name, so a comparison with an expected name fails
  // instead of reading through null.
  static std::string SpriteOf(const Ref<Image>& image) { return image->sprite() ? image->sprite()->name() : ""; }
};

TEST_F(ShopWidgetsTest, StarsUpToThreeAndFromFourACrownThatSwellsAndShrinksEverySecond) {
  Nv1ShopItemSlotView* slot = StockSlot(0);
  struct Case {
    int level;
    int stars;
    bool crown;
  };
  // Level 4 has to stay last: the timing checks after the loop go on with the crown this case
  // leaves swelling on the slot.
  for (const Case c : {Case{0, 0, false}, Case{1, 1, false}, Case{3, 3, false}, Case{4, 0, true}}) {
    SCOPED_TRACE(c.level);
    slot->Refresh(std::make_shared<QxItemInfo>(Item([&](QxItem& i) { i.starLevel = c.level; }), true), nullptr);
    // Level 3 lights all three stars, since 0, 1 and 2 are below 3; at level 4 the count is 0 and
    // the crown stands in for them.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Shown(slot->starImages[i]), i < c.stars) << "star " << i + 1;
    EXPECT_EQ(Shown(slot->crownImage), c.crown);
    EXPECT_EQ(slot->IsCrownAnimating(), c.crown);
  }
  RectTransform* crown = slot->crownImage->rectTransform();
  const Vector2 base = slot->CrownBaseSize();
  EXPECT_NEAR(base.x, 37.1f, 0.01f);
  StepFrames(15);  // a quarter of a second: halfway up
  // 15 of the 30 frames up should give half of the 8 units. One frame moves the size by about 8 /
  // 30 = 0.27, so the tolerance of 0.6 forgives roughly two frames.
  EXPECT_NEAR(crown->sizeDelta().x - base.x, 4, 0.6f);
  EXPECT_NEAR(crown->sizeDelta().y - base.y, crown->sizeDelta().x - base.x, 1e-4f) << "it grows evenly";
  StepFrames(15);
  EXPECT_NEAR(crown->sizeDelta().x - base.x, 8, 0.6f) << "at its largest after half a second";
  StepFrames(30);
  EXPECT_NEAR(crown->sizeDelta().x - base.x, 0, 0.6f) << "and back after a second";
  // Another 20 frames take the crown well away from its base size, so the exact equality below can
  // hold only if disabling resets it.
  StepFrames(20);
  slot->sceneObject()->SetActive(false);
  EXPECT_FALSE(slot->IsCrownAnimating());
  EXPECT_EQ(crown->sizeDelta(), base) << "disabled, the crown is back at its base size";
  slot->sceneObject()->SetActive(true);
  EXPECT_TRUE(slot->IsCrownAnimating());
  StepFrames(1);
  EXPECT_LT(crown->sizeDelta().x - base.x, 1) << "it starts again from its base size";
  slot->Refresh(nullptr, nullptr);
  EXPECT_FALSE(slot->IsCrownAnimating());
  EXPECT_FALSE(Shown(slot->crownImage));
}

// The attack row (index 1) of a hand column, candidate against worn.
TEST_F(ShopWidgetsTest, AComparisonRowShowsOnlyADifferenceAndItsDirection) {
  Nv1ShopItemComparisonView* column = shop_->heroRows[0]->comparisonViews[0].get();
  ASSERT_EQ(column->EquipmentPosition(), EQUIP_POS::EQUIP_POS_HAND);
  struct Case {
    int candidate;
    std::optional<int> worn;
    const char* arrow;  // null: hidden
  };
  // Equal values hide the row. A higher value points up only if it is itself above zero: 0 against
  // -3 stays hidden. A negative value points down against a worn 5, but shows nothing when no item
  // is worn.
  const Case cases[] = {{12, 12, nullptr}, {0, -3, nullptr}, {5, std::nullopt, "icon_up"}, {3, 7, "icon_down"},
                        {-2, 5, "icon_down"}, {-2, std::nullopt, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.candidate) + " against " + (c.worn ? std::to_string(*c.worn) : "nothing"));
    auto candidate = Item([&](QxItem& i) { i.ap = c.candidate; });
    auto worn = c.worn ? Item([&](QxItem& i) { i.ap = *c.worn; }) : nullptr;
    column->Refresh(candidate.get(), worn.get());
    EXPECT_EQ(column->IsRowShown(1), c.arrow != nullptr);
    // Both items are copies of the same one apart from their attack, so the other properties tie;
    // with nothing worn they must stay hidden too.
    for (size_t i : {0u, 2u, 3u, 4u, 5u}) EXPECT_FALSE(column->IsRowShown(i));
    RectTransform* rect = column->rectTransform();
    if (!c.arrow) {
      // The last case follows rows that were shown, so it also proves that a column shrinks back
      // from 52 x 32 to nothing.
      EXPECT_EQ(rect->sizeDelta(), Vector2(0, 0));
      EXPECT_EQ(rect->anchoredPosition().x, 160) << "an empty column sits on its slot's left edge";
      continue;
    }
    EXPECT_EQ(SpriteOf(column->directionImages[1]), c.arrow);
    EXPECT_EQ(SpriteOf(column->propertyImages[1]), "bt_att_ap");
    // Icon 32 x 32 and arrow 20 x 24: one row 52 wide, 32 high; the column centred on the slot's
    // left edge (x = 160 - 24 + 2 trunc((24 - 26) / 2)).
    EXPECT_EQ(rect->sizeDelta(), Vector2(52, 32));
    EXPECT_EQ(rect->anchoredPosition().x, 134);
    EXPECT_EQ(column->directionImages[1]->rectTransform()->anchoredPosition(), Vector2(20, 8));
  }
  // Three rows stack downwards 32 apart.
  auto candidate = Item([](QxItem& i) { i.hp = 10, i.ap = 5, i.dp = 4; });
  column->Refresh(candidate.get(), nullptr);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_TRUE(column->IsRowShown(i));
    EXPECT_EQ(column->comparisonRoots[i]->rectTransform()->anchoredPosition(), Vector2(0, -32.0f * i));
  }
  // The height counts shown rows only: 3 x 32 = 96, while the width stays that of one icon and
  // arrow.
  EXPECT_EQ(column->rectTransform()->sizeDelta(), Vector2(52, 96));
}

TEST_F(ShopWidgetsTest, AHeroRowPlacesItsPortraitAndComparesOnlyItemsForItsHero) {
  Nv1ShopHeroRowView* row = shop_->heroRows[1].get();
  ASSERT_EQ(row->Hero(), Hero(3)) << "Mabel is the second in the team";
  RectTransform* portrait = row->heroPortraitImage->rectTransform();
  EXPECT_EQ(portrait->sizeDelta(), Vector2(80, 80));
  // (148 - 80) / 2 = 34 across and (86 - 80) / 2 = 3 down, negative because y grows upwards.
  EXPECT_EQ(portrait->anchoredPosition(), Vector2(34, -3)) << "centred in its 148 x 86 place";
  EXPECT_FALSE(shop_->heroRows[2]->heroPortraitImage->sceneObject()->activeSelf());
  EXPECT_TRUE(shop_->heroRows[2]->emptyHeroRoot->activeSelf());

  auto forDex = QxDataManager::ShareDataManager()->GetItemById(313102);
  auto forMabel = QxDataManager::ShareDataManager()->GetItemById(312102);
  row->ShowComparison(forDex.get());
  // An item meant for another hero collapses every column of the row instead of showing arrows the
  // player could not act on.
  for (const auto& column : row->comparisonViews) EXPECT_EQ(column->rectTransform()->sizeDelta(), Vector2(0, 0));
  row->ShowComparison(forMabel.get());
  // Two shown rows of 32 make 64. The second column stays collapsed because the item is compared
  // only at the place it fits.
  EXPECT_EQ(row->comparisonViews[0]->rectTransform()->sizeDelta(), Vector2(52, 64)) << "HP and attack";
  EXPECT_EQ(row->comparisonViews[1]->rectTransform()->sizeDelta(), Vector2(0, 0));
  shop_->heroRows[0]->ShowComparison(forMabel.get());
  EXPECT_EQ(shop_->heroRows[0]->comparisonViews[0]->rectTransform()->sizeDelta(), Vector2(0, 0)) << "not Rocco's";
}

}  // namespace
}  // namespace nv1::game
