/*
 * Runs the shop screen on its real template and checks what each tap, drag, drop and dialog answer
 * does to the player state, the selection and the widgets. A save is prepared before the shop
 * opens, the test then acts on slots or buttons, and Save() is read once the dialog, if one
 * opened, has been answered. Purchases and sales change money and items only after yes, so the
 * order of drop, dialog check and answer matters. Tests that run through a table of trades rebuild
 * the fixture for each case, since money, items and open dialogs would otherwise carry over.
 */
#include "src/city/Nv1ShopViewController.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/assets/Instantiate.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/Text.h"
#include "src/app/QxGameLocaleString.h"
#include "src/city/Nv1BankViewController.h"
#include "src/city/Nv1ShopItemComparisonView.h"
#include "src/data/QxItem.h"
#include "support/GoldenImage.h"
#include "support/SaveFile.h"
#include "tests/src/city/ShopFixture.h"

namespace nv1::game {
namespace {

using K = Nv1ShopItemSlotKind;
// The key is looked up when this is called, in the language the game runs in by then; the case
// tables therefore wrap it in lambdas instead of storing its result.
std::string Text(const char* key) { return QxGameLocaleString::GetLocaleString(key); }
// Gives 0 both for an empty place and for an entry without an item, so a failed expectation prints
// two ids rather than reading through null.
int IdOf(const std::shared_ptr<QxItemInfo>& item) { return item && item->item ? item->item->itemId : 0; }

class ShopScreenTest : public testing::ShopFixture {
 protected:
  // The map after the first win with that money, the stock by place (item ids, identified) and
  // `change` applied; then the shop.
  void OpenShopWith(int money, std::vector<int> stock, std::function<void(GameData&)> change = nullptr) {
    // The lambda keeps copies of its arguments, so it does not depend on the caller's variables
    // while the map is being opened.
    OpenMapAfterFirstWin([money, stock, change](GameData& save) {
      save.CleanShopItemList();
      // The index in the list is the place in the stock, and an id of 0 leaves that place empty:
      // {0, 312101} puts the item into the second place.
      for (size_t i = 0; i < stock.size(); ++i) save.shopItemInfoList[i] = stock[i] ? Owned(stock[i]) : nullptr;
      save.RestoreMoney(money);
      // Runs after the stock and the money are set, so a case can still alter them, for example by
      // marking a stock item as unidentified.
      if (change) change(save);
    });
    ASSERT_TRUE(OpenShop());
  }
  // A drop as the interface toolkit delivers it: the drag starts on the source, the drop
  // reaches the target, then the drag ends on the source.
  void Drop(Nv1ShopItemSlotView* source, Nv1ShopItemSlotView* target) {
    // The event carries no pointer position. Drops made this way test the rule for a pair of
    // slots, while finding the slot under the pointer is left to the mouse drag test.
    PointerEventData event;
    source->OnBeginDrag(event);
    source->OnDrag(event);
    target->OnDrop(event);
    source->OnEndDrag(event);
  }
};

TEST_F(ShopScreenTest, TheScreenLooksAsDrawnInEnglishAndArabic) {
  for (const char* language : {"EN", "AR"}) {
    SCOPED_TRACE(language);
    // The language is chosen as the map opens, so the second picture needs a fresh fixture.
    TearDown();
    SetUp();
    OpenMapAfterFirstWin(
        [](GameData& save) {
          save.CleanShopItemList();
          // The 0 leaves a gap in the fifth place, so the picture covers an empty place between
          // filled ones.
          const int stock[] = {312101, 321102, 331102, 313101, 0, 322101, 314101, 332102, 311102};
          for (size_t i = 0; i < std::size(stock); ++i) save.shopItemInfoList[i] = stock[i] ? Owned(stock[i]) : nullptr;
          save.GetHeroById(1)->SetItemForPos(EQUIP_POS::EQUIP_POS_HAND, Owned(311102));
          save.RestoreMoney(1234);
        },
        language);
    ASSERT_TRUE(OpenShop());
    TapSlot(StockSlot(0));  // a hand item: its tip, its price and Rocco's comparison
    // The number of frames is part of the picture: the crown keeps changing its size, so another
    // count would draw it differently from the stored image.
    StepFrames(40);
    const std::filesystem::path png = data_.path() / "shop.png";
    Screenshot(png);
    nv1::testing::ExpectMatchesGolden(png.string(), std::string("city/shop_") + language + ".png");
  }
}

// A template whose rectangles differ from the layout the screen was drawn for still opens and
// works; the screen warns and the moved slot says so.
TEST_F(ShopScreenTest, ALayoutThatDiffersFromTheContractOnlyWarns) {
  OpenMapAfterFirstWin([](GameData& save) {
    save.CleanShopItemList();
    save.shopItemInfoList[0] = Owned(312101);
    save.RestoreMoney(1000);
  });
  std::shared_ptr<Template> prefab = QxUtility::QxLoadUiPrefab(Nv1ShopViewController::TemplateName);
  ASSERT_TRUE(prefab);
  // The template is instantiated by hand instead of through OpenShop, because its rectangles must
  // be changed after the copy exists and before Initialize compares them with the expected layout.
  SceneObject* copy = Instantiate(*prefab, city_->MainMenuDesignRoot()->sceneObject());
  auto* shop = copy->GetComponent<Nv1ShopViewController>();
  shop->shoppingPanelRect->SetAnchoredPosition({90, -94});
  shop->shopSlots[3]->itemImage->rectTransform()->SetSizeDelta({60, 60});
  // Drops whatever was logged earlier, so that the error count below covers Initialize alone.
  log_->Clear();
  ASSERT_TRUE(shop->Initialize(nullptr, nullptr));
  EXPECT_TRUE(log_->Contains(LogLevel::Warning,
                             "[Nv1ShopViewController] prefab 静态布局不符合源 ShoppingViewController 契约，运行时将继续初始化。"));
  EXPECT_TRUE(log_->Contains(LogLevel::Error, "[Nv1ShopItemSlotView] prefab 静态布局不符合源 QxUIItemButton 契约: ShopSlot3"));
  // The shifted panel is reported as a warning and the resized slot as an error. Exactly one error
  // therefore also means that no other slot complained.
  EXPECT_EQ(log_->Messages(LogLevel::Error).size(), 1u);
  // A price appearing after a click shows that the screen really works and did not merely return
  // true from Initialize.
  shop->HandleItemSlotClicked(shop->shopSlots[0].get());
  EXPECT_EQ(shop->transactionPriceText->text(), "380");
}

// Tapping an empty place lights its grid's highlight on it, in each grid, with nothing selected.
TEST_F(ShopScreenTest, AnEmptyPlaceTappedShowsItsGridHighlightOverIt) {
  OpenShopWith(0, {312101});
  // The warehouse case comes last because its tab stays open once shown, and the hero place before
  // it is tapped with the team tab open. The slots are fetched by lambdas so that this happens
  // after the tab switch.
  const std::vector<std::tuple<std::function<Nv1ShopItemSlotView*()>, bool, Image*>> cases = {
      {[&] { return StockSlot(6); }, false, shop_->shoppingGridHighlightImage.get()},
      {[&] { return HeroSlot(1, EQUIP_POS::EQUIP_POS_RING); }, false, shop_->teamGridHighlightImage.get()},
      {[&] { return WarehouseSlot(13); }, true, shop_->warehouseGridHighlightImage.get()},
  };
  for (const auto& [slotOf, warehouseTab, highlight] : cases) {
    if (warehouseTab) shop_->ShowWarehouseTab();
    Nv1ShopItemSlotView* slot = slotOf();
    SCOPED_TRACE(slot->sceneObject()->name());
    // An item is selected first, so the checks below prove that tapping an empty place clears the
    // selection and hides the transaction button, not that they were never set.
    TapSlot(StockSlot(0));
    TapSlot(slot);
    StepFrames(20);  // past the halo
    EXPECT_EQ(shop_->SelectedSlot(), nullptr);
    EXPECT_FALSE(shop_->transactionButton->sceneObject()->activeSelf());
    ASSERT_TRUE(highlight->sceneObject()->activeSelf());
    // The centres are compared in screen pixels, so the check holds whichever parents the
    // highlight and the slot have.
    const Vector2 at = PixelCentreOf(highlight->rectTransform()), want = PixelCentreOf(slot->rectTransform());
    EXPECT_NEAR(at.x, want.x, 0.01f);
    EXPECT_NEAR(at.y, want.y, 0.01f);
    // Once the halo is over, the highlight has to rest at its normal scale and base colour; an
    // effect that left either changed would show here.
    EXPECT_EQ(highlight->transform()->localScale(), Vector3(1, 1, 1));
    EXPECT_EQ(highlight->color(), Nv1ShopViewController::GridHighlightBaseColor);
  }
}

// The sounds of the screen's actions.
TEST_F(ShopScreenTest, EachActionPlaysItsSound) {
  struct Case {
    const char* name;
    std::function<void()> act;
    const char* sound;
  };
  const Case cases[] = {
      {"an item picked up", [&] { TapSlot(StockSlot(0)); }, "sound_203"},
      {"a tab", [&] { shop_->warehouseTabButton->onClick().Invoke(); }, "sound_901"},
      {"a purchase confirmed from the transaction button",
       [&] {
         // This tap plays the pick-up sound as well, which does no harm: only plays of the case's
         // own sound are counted.
         TapSlot(StockSlot(0));
         shop_->transactionButton->onClick().Invoke();
         PressYes();
       },
       "sound_206"},
      {"a sale declined from the transaction button",
       [&] {
         shop_->ShowWarehouseTab();
         // The save after the first win already has an item in the first warehouse place, so this
         // case adds none.
         TapSlot(WarehouseSlot(0));
         shop_->transactionButton->onClick().Invoke();
         PressNo();
       },
       "sound_204"},
      {"a drag put down", [&] { Drop(StockSlot(0), StockSlot(1)); }, "sound_204"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    OpenShopWith(5000, {312101});
    // The sound may have been played while the shop was opening, so plays are counted from here.
    // Expecting exactly one more also catches a sound played twice.
    const int before = PlaysOf(c.sound);
    c.act();
    StepFrames(1);
    EXPECT_EQ(PlaysOf(c.sound), before + 1);
  }
}

// Every drop the screen knows, and what the player state holds afterwards.
TEST_F(ShopScreenTest, EachDropBuysSellsMovesOrIsRefusedAsItsPairOfPlacesSays) {
  struct Case {
    const char* name;
    std::vector<int> stock;
    std::function<void(GameData&)> change;
    bool warehouseTab;
    // Called after the case's own screen is open, since the slots of the previous one are gone. It
    // runs just before the drop, so it can also check the state the drop starts from.
    std::function<std::pair<Nv1ShopItemSlotView*, Nv1ShopItemSlotView*>()> pair;
    std::function<std::string()> dialog;  // none: no dialog opens
    std::function<void()> afterYes;       // what holds after yes (or at once without a dialog)
  };
  const int startMoney = 5000;
  auto fullWarehouse = [](GameData& save) {
    // Every place gets an item, so a purchase, or a worn item that has to come off, finds nowhere
    // to go.
    for (auto& slot : save.itemList) slot = Owned(331101);
  };
  const Case cases[] = {
      {"stock onto an occupied warehouse place: bought there, the occupant to the lowest free place", {312101},
       [](GameData& save) { save.itemList[1] = Owned(331101); }, true,
       [&] { return std::pair{StockSlot(0), WarehouseSlot(0)}; },
       [] { return Text("CV_BUYORSELL_VIEW_COST") + "380" + Text("CV_BUYORSELL_VIEW_TO_BUY"); },
       [&] {
         // Before the drop, place 0 holds 311101 and place 1 holds 331101. The purchase takes
         // place 0, and 311101 passes over the occupied place 1 into place 2.
         EXPECT_EQ(IdOf(Save().itemList[0]), 312101);
         EXPECT_EQ(IdOf(Save().itemList[1]), 331101);
         EXPECT_EQ(IdOf(Save().itemList[2]), 311101);
         EXPECT_EQ(Save().shopItemInfoList[0], nullptr);
         EXPECT_EQ(Save().money(), startMoney - 380);
         EXPECT_EQ(Save().totalBuyMoneyNum, 380);
         // The selection follows the bought item to its new place, so the player can act on it
         // straight away.
         EXPECT_EQ(shop_->SelectedSlot(), WarehouseSlot(0));
       }},
      {"stock onto a full warehouse: the warehouse-full notice and nothing spent", {312101}, fullWarehouse, true,
       [&] { return std::pair{StockSlot(0), WarehouseSlot(4)}; }, [] { return Text("CV_STORAGE_FULL_VIEW_DETAILS"); },
       [&] {
         EXPECT_EQ(IdOf(Save().shopItemInfoList[0]), 312101);
         EXPECT_EQ(Save().money(), startMoney);
         EXPECT_EQ(shop_->SelectedSlot(), StockSlot(0)) << "the refused item stays selected";
       }},
      {"stock onto a hero: worn, and what was worn goes to the warehouse", {312101},
       [](GameData& save) { save.GetHeroById(1)->SetItemForPos(EQUIP_POS::EQUIP_POS_HAND, Owned(311102)); }, false,
       [&] { return std::pair{StockSlot(0), HeroSlot(0, EQUIP_POS::EQUIP_POS_HAND)}; },
       [] { return Text("CV_BUYORSELL_VIEW_COST") + "380" + Text("CV_BUYORSELL_VIEW_TO_BUY"); },
       [&] {
         EXPECT_EQ(IdOf(Hero(1)->GetItemByPos(EQUIP_POS::EQUIP_POS_HAND)), 312101);
         // Place 0 still holds the item from the first win, so the lowest free place for the item
         // taken off is 1.
         EXPECT_EQ(IdOf(Save().itemList[1]), 311102);
         EXPECT_EQ(Save().money(), startMoney - 380);
         EXPECT_EQ(Save().totalBuyMoneyNum, 380);
       }},
      {"stock onto a worn ring with a full warehouse: the warehouse-full notice before any confirmation", {331102},
       [fullWarehouse](GameData& save) {
         // The worn ring would have to go to the warehouse, and no place is free. The drop must
         // find this out before it asks for the price, or a yes would leave the old ring without a
         // place.
         fullWarehouse(save);
         save.GetHeroById(1)->SetItemForPos(EQUIP_POS::EQUIP_POS_RING, Owned(331101));
       },
       false, [&] { return std::pair{StockSlot(0), HeroSlot(0, EQUIP_POS::EQUIP_POS_RING)}; },
       [] { return Text("CV_STORAGE_FULL_VIEW_DETAILS"); },
       [&] {
         EXPECT_EQ(IdOf(Hero(1)->GetItemByPos(EQUIP_POS::EQUIP_POS_RING)), 331101);
         EXPECT_EQ(IdOf(Save().shopItemInfoList[0]), 331102);
         EXPECT_EQ(Save().money(), startMoney);
       }},
      {"an item for another hero onto Rocco: refused without a word", {313102}, nullptr, false,
       [&] { return std::pair{StockSlot(0), HeroSlot(0, EQUIP_POS::EQUIP_POS_HAND)}; }, nullptr,
       [&] {
         // A refused drop changes neither the hero nor the money, and the stock item stays
         // selected.
         EXPECT_EQ(Hero(1)->GetItemByPos(EQUIP_POS::EQUIP_POS_HAND), nullptr);
         EXPECT_EQ(Save().money(), startMoney);
         EXPECT_EQ(shop_->SelectedSlot(), StockSlot(0));
       }},
      {"a ring onto a hand place: refused", {331102}, nullptr, false,
       [&] { return std::pair{StockSlot(0), HeroSlot(0, EQUIP_POS::EQUIP_POS_HAND)}; }, nullptr,
       [&] { EXPECT_EQ(IdOf(Save().shopItemInfoList[0]), 331102); }},
      {"an unidentified stock item onto a hero: refused with the identify notice", {312101},
       [](GameData& save) { save.shopItemInfoList[0]->isIdentify = false; }, false,
       [&] { return std::pair{StockSlot(0), HeroSlot(0, EQUIP_POS::EQUIP_POS_HAND)}; },
       [] { return Text("TIP_UN_IDENTIFY_UN_USE"); },
       [&] {
         EXPECT_EQ(Hero(1)->GetItemByPos(EQUIP_POS::EQUIP_POS_HAND), nullptr);
         EXPECT_EQ(Save().money(), startMoney);
       }},
      {"a warehouse item onto a hero: ignored", {}, nullptr, false,
       [&] { return std::pair{WarehouseSlot(0), HeroSlot(0, EQUIP_POS::EQUIP_POS_HAND)}; }, nullptr,
       [&] {
         // The warehouse slot is dragged here while the team tab is open. Drop calls the slot's
         // handlers directly, so the slot need not be visible.
         EXPECT_EQ(IdOf(Save().itemList[0]), 311101);
         EXPECT_EQ(Hero(1)->GetItemByPos(EQUIP_POS::EQUIP_POS_HAND), nullptr);
       }},
      {"warehouse onto an occupied warehouse place: the two swap", {},
       [](GameData& save) { save.itemList[3] = Owned(331101); }, true,
       [&] { return std::pair{WarehouseSlot(0), WarehouseSlot(3)}; }, nullptr,
       [&] {
         EXPECT_EQ(IdOf(Save().itemList[0]), 331101);
         EXPECT_EQ(IdOf(Save().itemList[3]), 311101);
         // The selection goes with the dragged item to place 3 and does not stay on the item that
         // came back to place 0.
         EXPECT_EQ(shop_->SelectedSlot(), WarehouseSlot(3));
       }},
      {"warehouse onto an empty warehouse place: moved", {}, nullptr, true,
       [&] { return std::pair{WarehouseSlot(0), WarehouseSlot(7)}; }, nullptr,
       [&] {
         EXPECT_EQ(Save().itemList[0], nullptr);
         EXPECT_EQ(IdOf(Save().itemList[7]), 311101);
       }},
      {"a warehouse item onto the stock grid: sold", {}, nullptr, true,
       [&] { return std::pair{WarehouseSlot(0), StockSlot(5)}; },
       [] { return Text("CV_BUYORSELL_VIEW_SELL_FOR") + "15"; },
       [&] {
         EXPECT_EQ(Save().itemList[0], nullptr);
         EXPECT_EQ(Save().shopItemInfoList[5], nullptr) << "a sold item does not join the stock";
         EXPECT_EQ(Save().money(), startMoney + 15);
         EXPECT_EQ(Save().totalSellMoneyNum, 15);
       }},
      {"a worn hand item onto the stock grid: sold, and the hero's skin back to 0", {},
       [](GameData& save) { save.GetHeroById(3)->SetItemForPos(EQUIP_POS::EQUIP_POS_HAND, Owned(312102)); }, false,
       [&] {
         // Checked before the drop, so that the 0 expected afterwards is a real change and not the
         // value the hero started with.
         EXPECT_EQ(Hero(3)->skinIndex, 1) << "the ladle shows Mabel's skin";
         return std::pair{HeroSlot(1, EQUIP_POS::EQUIP_POS_HAND), StockSlot(0)};
       },
       [] { return Text("CV_BUYORSELL_VIEW_SELL_FOR") + "105"; },
       [&] {
         EXPECT_EQ(Hero(3)->GetItemByPos(EQUIP_POS::EQUIP_POS_HAND), nullptr);
         EXPECT_EQ(Hero(3)->skinIndex, 0);
         EXPECT_EQ(Save().money(), startMoney + 105);
         EXPECT_EQ(Save().totalSellMoneyNum, 105);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    OpenShopWith(startMoney, c.stock, c.change);
    if (c.warehouseTab) shop_->ShowWarehouseTab();
    auto [source, target] = c.pair();
    Drop(source, target);
    EXPECT_EQ(DialogShown(), c.dialog != nullptr);
    if (c.dialog) {
      // The text is compared before yes is pressed, because the answer can replace it with another
      // message in the same dialog.
      EXPECT_EQ(DialogMessage(), c.dialog());
      // A confirmation has an action waiting for yes. A dialog without one is left open, and the
      // state is checked as the drop left it.
      if (shop_->dialogView->HasPendingYesAction()) PressYes();
    }
    c.afterYes();
  }
}

// The kinds a drop preview and a drop accept: exactly five pairs.
TEST_F(ShopScreenTest, OnlyFivePairsOfPlacesAreDrops) {
  const K kinds[] = {K::Shop, K::Warehouse, K::Equipment};
  std::vector<std::pair<K, K>> accepted;
  // Of the nine pairs, four are refused: stock onto stock, warehouse onto a hero, and a worn item
  // onto either the warehouse or a hero. The expected list must follow the order of these loops,
  // because vectors compare element by element.
  for (K source : kinds)
    for (K target : kinds)
      if (Nv1ShopViewController::IsAcceptedDrop(source, target)) accepted.emplace_back(source, target);
  const std::vector<std::pair<K, K>> expected = {
      {K::Shop, K::Warehouse}, {K::Shop, K::Equipment}, {K::Warehouse, K::Shop}, {K::Warehouse, K::Warehouse},
      {K::Equipment, K::Shop}};
  EXPECT_EQ(accepted, expected);
}

// A real drag with the mouse: the warehouse place under the pointer lights up, a hero place
// never does for a warehouse item, and the drop buys.
TEST_F(ShopScreenTest, AMouseDragPreviewsTheDropAndBuysIntoTheWarehouse) {
  OpenShopWith(1000, {321101});
  // The warehouse tab has to be open before the drag, or its places would not be there for the
  // pointer to hit.
  shop_->ShowWarehouseTab();
  const Vector2 from = PixelCentreOf(StockSlot(0)->rectTransform());
  const Vector2 to = PixelCentreOf(WarehouseSlot(9)->rectTransform());
  // Each mouse event gets a frame of its own, so that the press, the start of the drag and the
  // arrival over the target are handled one after another. The halfway move gets the drag going
  // before the target is reached.
  Input::QueueMouse(PointerEventKind::Down, from);
  StepFrames(1);
  Input::QueueMouse(PointerEventKind::Move, (from + to) * 0.5f);
  StepFrames(1);
  Input::QueueMouse(PointerEventKind::Move, to);
  StepFrames(1);
  // The button is still held here: the preview must already mark the place, while nothing has been
  // bought yet.
  EXPECT_EQ(shop_->ActiveDragSource(), StockSlot(0));
  EXPECT_EQ(shop_->DropPreviewSlot(), WarehouseSlot(9));
  EXPECT_TRUE(shop_->warehouseGridHighlightImage->sceneObject()->activeSelf());
  EXPECT_TRUE(shop_->dragItemImage->sceneObject()->activeSelf());
  Input::QueueMouse(PointerEventKind::Up, to);
  StepFrames(1);
  // The dragged picture goes away on release, without waiting for the dialog to be answered.
  EXPECT_FALSE(shop_->dragItemImage->sceneObject()->activeSelf());
  ASSERT_TRUE(DialogShown());
  PressYes();
  // The item lands in the place it was dropped on, although lower places are free.
  EXPECT_EQ(IdOf(Save().itemList[9]), 321101);
  EXPECT_EQ(Save().money(), 1000 - 70);
  EXPECT_EQ(shop_->SelectedSlot(), WarehouseSlot(9));
}

// Selling through the transaction button: a quarter of the price for an identified item, 1 for
// an unidentified one, and the totals add up.
TEST_F(ShopScreenTest, SellPricesAreAQuarterOfThePriceOrOneForAnUnidentifiedItem) {
  struct Case {
    bool identified;
    int price;
    int pays;
  };
  // 1999 / 4 = 499.75 is rounded down to 499, and 60 / 4 gives 15. An unidentified item pays 1
  // whatever its price.
  const Case cases[] = {{true, 1999, 499}, {false, 1999, 1}, {true, 60, 15}, {false, 60, 1}};
  OpenShopWith(0, {}, [&](GameData& save) {
    for (size_t i = 0; i < std::size(cases); ++i) {
      // Each entry gets its own copy of the item, since the four cases give the same item
      // different prices and states.
      auto item = std::make_shared<QxItem>(*Owned(311101)->item);
      item->price = cases[i].price;
      save.itemList[i] = std::make_shared<QxItemInfo>(item, cases[i].identified);
    }
  });
  shop_->ShowWarehouseTab();
  int total = 0;
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Nv1ShopViewController::SellPriceOf(*Save().itemList[i]), cases[i].pays);
    // A sale empties its place without moving the others up, so place i still holds the item of
    // case i.
    TapSlot(WarehouseSlot(static_cast<int>(i)));
    EXPECT_EQ(shop_->transactionPriceText->text(), std::to_string(cases[i].pays));
    EXPECT_EQ(shop_->transactionButtonText->text(), Text("CV_BUYORSELL_VIEW_SELL"));
    Tap(PixelCentreOf(shop_->transactionButton->rectTransform()));
    ASSERT_TRUE(DialogShown());
    EXPECT_EQ(DialogMessage(), Text("CV_BUYORSELL_VIEW_SELL_FOR") + std::to_string(cases[i].pays));
    PressYes();
    // The game starts with no money, so the balance and the sales total must both run through 499,
    // 500, 515 and 516.
    total += cases[i].pays;
    EXPECT_EQ(Save().itemList[i], nullptr);
    EXPECT_EQ(Save().money(), total);
    EXPECT_EQ(Save().totalSellMoneyNum, total);
  }
}

// The transaction button buys into the first free place once confirmed: with exactly the money
// it leaves 0; with a full warehouse the confirmation still opens and only yes tells.
TEST_F(ShopScreenTest, TheTransactionButtonBuysIntoTheFirstFreePlaceAfterTheConfirmation) {
  // The money matches the price exactly, which checks that an equal amount is enough and no bank
  // offer appears.
  OpenShopWith(380, {0, 312101});
  TapSlot(StockSlot(1));
  EXPECT_EQ(shop_->transactionPriceText->text(), "380");
  EXPECT_EQ(shop_->transactionButtonText->text(), Text("CV_BUYORSELL_VIEW_BUY"));
  EXPECT_EQ(shop_->transactionButtonImage->color(), Nv1ShopViewController::TransactionBuyBackgroundColor);
  Tap(PixelCentreOf(shop_->transactionButton->rectTransform()));
  ASSERT_TRUE(DialogShown());
  EXPECT_TRUE(shop_->IsTeamTabShown()) << "the warehouse shows only after yes";
  PressYes();
  // Yes switches to the warehouse tab, so the player sees where the item went.
  EXPECT_FALSE(shop_->IsTeamTabShown());
  // Place 0 is taken from the start, so the first free place is 1.
  EXPECT_EQ(IdOf(Save().itemList[1]), 312101);
  EXPECT_EQ(Save().money(), 0);
  EXPECT_EQ(Save().totalBuyMoneyNum, 380);

  TearDown();
  SetUp();
  OpenShopWith(5000, {312101}, [](GameData& save) {
    for (auto& slot : save.itemList) slot = Owned(331101);
  });
  TapSlot(StockSlot(0));
  Tap(PixelCentreOf(shop_->transactionButton->rectTransform()));
  ASSERT_TRUE(DialogShown());
  // A drop onto a full warehouse reports it at once, but the button asks its ordinary question
  // first and looks for a place only after yes.
  EXPECT_NE(DialogMessage(), Text("CV_STORAGE_FULL_VIEW_DETAILS"));
  PressYes();
  EXPECT_FALSE(shop_->IsTeamTabShown());
  // The notice opens from within the answer to the first dialog, so closing that dialog must not
  // take the notice with it.
  EXPECT_TRUE(DialogShown());
  EXPECT_EQ(DialogMessage(), Text("CV_STORAGE_FULL_VIEW_DETAILS"));
  EXPECT_EQ(Save().money(), 5000);
  EXPECT_EQ(IdOf(Save().shopItemInfoList[0]), 312101);
}

// Short of money: the dialog names the full price and its yes asks for the bank; a confirmation
// left open while the item went elsewhere does nothing.
TEST_F(ShopScreenTest, ShortMoneyOffersTheBankAndAStaleConfirmationDoesNothing) {
  OpenShopWith(100, {312101, 331101});
  shop_->ShowWarehouseTab();
  Drop(StockSlot(0), WarehouseSlot(5));
  ASSERT_TRUE(DialogShown());
  // The dialog has to name the whole price of 380, not the 280 that are missing.
  EXPECT_NE(shop_->dialogView->costText->text().find("380"), std::string::npos);
  PressYes();
  // Comparing the whole list shows that the bank was asked for once only, and for money.
  EXPECT_EQ(bankRequests_, std::vector<Nv1BankCurrencyType>{Nv1BankCurrencyType::Money});
  EXPECT_EQ(Save().money(), 100);

  Drop(StockSlot(1), WarehouseSlot(5));
  ASSERT_TRUE(DialogShown());
  Save().shopItemInfoList[1] = nullptr;  // gone while the dialog was up
  PressYes();
  // The answer has to look at the stock again: with the item gone, it must neither fill the place
  // nor charge the price.
  EXPECT_EQ(Save().itemList[5], nullptr);
  EXPECT_EQ(Save().money(), 100);
}

// The extra place: offered with 4 heroes in the gang, 3 in the team and the place not bought;
// bought from the shop, it is gone.
TEST_F(ShopScreenTest, TheExtraPlaceIsOfferedUntilItIsBought) {
  OpenShopWith(3000, {}, [](GameData& save) {
    for (auto& hero : save.heroArray) hero->isJoin = hero->isInBattle = false;
    // Four paid members with only three of them in the team leave one hero who could use the extra
    // place, which is the condition for offering it.
    for (int id : {1, 3, 2, 4}) save.GetHeroById(id)->isJoin = save.GetHeroById(id)->isPaid = true;
    for (int id : {1, 3, 2}) save.GetHeroById(id)->isInBattle = true;
    save.isBuySlot = false;
  });
  EXPECT_TRUE(shop_->extraHeroSlotButton->interactable());
  EXPECT_TRUE(shop_->extraHeroSlotLabel->sceneObject()->activeSelf());
  EXPECT_EQ(shop_->extraHeroSlotLabel->text(), Text("EXTRA"));
  // The fourth row is empty, and the offer stands in for the hero it could hold.
  EXPECT_EQ(shop_->heroRows[3]->Hero(), nullptr);
  Tap(PixelCentreOf(shop_->extraHeroSlotButton->rectTransform()));
  ASSERT_TRUE(DialogShown());
  EXPECT_EQ(DialogMessage(), Text("TIP_4_HERO_TO_BATTLE"));
  PressYes();
  EXPECT_TRUE(Save().isBuySlot);
  EXPECT_EQ(Save().money(), 3000 - Nv1ShopViewController::ExtraHeroSlotPrice);
  // The success message replaces the offer in the same dialog, and the button must be switched off
  // by then, so the place cannot be bought twice.
  EXPECT_EQ(DialogMessage(), Text("STR_IAP_SUCCESS"));
  EXPECT_FALSE(shop_->extraHeroSlotButton->interactable());
  EXPECT_FALSE(shop_->extraHeroSlotLabel->sceneObject()->activeSelf());
}

// The price fits the box from 24 down; a price that fits nowhere goes back to 24.
TEST_F(ShopScreenTest, ThePriceTextShrinksToFitOrStaysAtItsSize) {
  OpenShopWith(0, {});
  struct Case {
    const char* text;
    float width;
    int size;
  };
  // A single digit fits at the full size. Half a unit is too narrow for any size, and then the
  // text returns to 24 instead of staying at the smallest size tried.
  const Case cases[] = {{"5", 94, 24}, {"999999999", 0.5f, 24}};
  for (const Case& c : cases) {
    shop_->transactionPriceText->SetText(c.text);
    shop_->ResizeTransactionPriceToSourceWidth(c.width);
    EXPECT_EQ(shop_->transactionPriceText->fontSize(), c.size) << c.text;
  }
  shop_->transactionPriceText->SetText("999999999");
  shop_->ResizeTransactionPriceToSourceWidth(94);
  const int size = shop_->transactionPriceText->fontSize();
  EXPECT_LT(size, 24);
  // A width of exactly 94 counts as too wide, which is why this check is strict and the one below
  // accepts equality.
  EXPECT_LT(shop_->transactionPriceText->preferredWidth(), 94);
  // Two sizes larger must be too wide again, so the search cannot have stopped more than one size
  // below the largest that fits.
  shop_->transactionPriceText->SetFontSize(size + 2);
  EXPECT_GE(shop_->transactionPriceText->preferredWidth(), 94) << "the largest size that fits";
}

// Opened from the city: the bank button opens the bank over the shop, and the money bought there
// shows on the shop when the bank closes. Back saves and closes.
TEST_F(ShopScreenTest, TheBankOverTheShopRefreshesItsMoneyWhenItCloses) {
  OpenMapAfterFirstWin([](GameData& save) { save.RestoreMoney(10); });
  // The shop is opened through the city, which also holds the bank as its active view, so the
  // closing bank has a shop to refresh.
  city_->ShowShopView();
  StepFrames(40);
  auto* shop = dynamic_cast<Nv1ShopViewController*>(city_->ActiveShopView());
  ASSERT_TRUE(shop);
  EXPECT_EQ(shop->moneyText->text(), "10");
  shop->bankButton->onClick().Invoke();
  StepFrames(40);
  auto* bank = dynamic_cast<Nv1BankViewController*>(city_->ActiveBankView());
  ASSERT_TRUE(bank);
  Save().GrantMoney(5000);  // as a purchase there credits it
  // The shop does not follow the balance while the bank is open; its text is renewed only when the
  // bank closes.
  EXPECT_EQ(shop->moneyText->text(), "10");
  bank->backButton->onClick().Invoke();
  StepFrames(2);
  EXPECT_EQ(city_->ActiveBankView(), nullptr);
  // The 10 from the start plus the 5000 credited in the bank.
  EXPECT_EQ(shop->moneyText->text(), "5010");
  shop->backButton->onClick().Invoke();
  StepFrames(2);
  EXPECT_EQ(city_->ActiveShopView(), nullptr);
  std::string json, error;
  bool legacy = false;
  // The file is read back from disk after the shop has closed, so the amount found proves that
  // leaving saved it and not merely that memory holds it.
  ASSERT_TRUE(nv1::testing::DecodeSaveFile(data_.path() / "Nv1VireoSave" / "gunsaveslot", json, legacy, error)) << error;
  EXPECT_NE(json.find("\"money\":5010"), std::string::npos);
}

}  // namespace
}  // namespace nv1::game
