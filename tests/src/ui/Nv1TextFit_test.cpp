// Interface texts in their boxes, in every language, on the real package: the title's texts,
// the picker's rows (with their own fonts) and every stage's tips are put into their templates'
// boxes with the words the game shows there and the language's own font, and the dialog is shown
// every way the screens show it and laid out by itself. A text fails where its lines run past
// its box (wider, or taller than it), or where best fit would shrink it below its floor (three
// quarters of its size). The words drawn on images are checked the same way when the package is
// built; every other template's texts are measured by Nv1InterfaceTextFit_test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/ui/Text.h"
#include "src/app/Nv1LanguageSettings.h"
#include "src/city/Nv1GangViewController.h"
#include "src/city/Nv1StageTipsViewController.h"
#include "src/data/Nv1DataFile.h"
#include "src/data/QxHero.h"
#include "src/data/QxItem.h"
#include "src/data/QxStage.h"
#include "src/startup/Nv1StartupKeys.h"
#include "src/ui/Nv1DialogView.h"
#include "engine/render/Sprite.h"
#include "src/app/QxUtility.h"
#include "support/LanguagePackage.h"

namespace nv1::game {
namespace {

class Nv1TextFitTest : public testing::LanguagePackageTest {
 protected:
  SceneObject* Open(const std::string& name) { return package_.Open(name); }
  static Text* Find(SceneObject* root, const std::string& path) {
    SceneObject* at = FindNode(root, path);
    return at ? at->GetComponent<Text>() : nullptr;
  }
  static SceneObject* FindNode(SceneObject* root, const std::string& path) {
    SceneObject* at = root;
    std::stringstream parts(path);
    for (std::string part; at && std::getline(parts, part, '/');) {
      SceneObject* next = nullptr;
      for (size_t i = 0; i < at->childCount() && !next; ++i)
        if (at->GetChild(i)->name() == part) next = at->GetChild(i);
      at = next;
    }
    return at;
  }
  // Puts each of the words into the text and checks that they fit.
  void ExpectFits(const std::string& where, Text* text, const std::vector<std::string>& words,
                  const std::function<void(Text&)>& prepare = nullptr) {
    ASSERT_NE(text, nullptr) << where;
    for (const std::string& word : words) {
      if (prepare) prepare(*text);
      text->SetText(word);
      StepFrames(1);
      ExpectFitsAsShown(where, *text, word);
    }
  }
  // Checks the text as its screen set it.
  static void ExpectFitsAsShown(const std::string& where, const Text& text, const std::string& word) {
    const std::string misfit = testing::DescribeMisfit(testing::MeasureTextFit(text), where, word);
    EXPECT_TRUE(misfit.empty()) << misfit;
  }
  static std::vector<std::string> Keys(std::initializer_list<const char*> keys) {
    std::vector<std::string> words;
    for (const char* key : keys) words.push_back(testing::LanguagePackage::T(key));
    return words;
  }
};

TEST_P(Nv1TextFitTest, TheTitlesTextsFitTheirBoxes) {
  SceneObject* hud = Open("Nv1MainMenuHud");
  ASSERT_NE(hud, nullptr);
  ExpectFits("title language button", Find(hud, "LanguageButton/Label"),
             {Nv1LanguageSettings::GetDisplayName(GetParam())});
  ExpectFits("tap bar", Find(hud, "TapBar/TapText"), Keys({"TAP_ANY_WHERE_TO_START"}));
}

TEST_P(Nv1TextFitTest, TheLanguagePickersRowsAndWordsFitTheirBoxes) {
  SceneObject* picker = Open("Nv1LanguageSelectionView");
  ASSERT_NE(picker, nullptr);
  const std::vector<Qx_Language_Type>& languages = Nv1LanguageSettings::SupportedLanguages();
  const char* rows[] = {"RowEN", "RowSC", "RowTC", "RowJA", "RowKO", "RowFR", "RowDE", "RowPT", "RowES", "RowID", "RowAR"};
  ASSERT_EQ(languages.size(), std::size(rows));
  for (size_t i = 0; i < languages.size(); ++i) {
    Text* name = Find(picker, std::string("Content/Panel/Options/") + rows[i] + "/Name");
    ExpectFits(std::string("picker ") + rows[i], name, {Nv1LanguageSettings::GetDisplayName(languages[i])},
               [&](Text& text) { ASSERT_TRUE(Nv1LanguageFontService::ApplyLanguageSelectionOptionFont(&text, languages[i])); });
  }
  ExpectFits("picker title", Find(picker, "Content/Panel/Title"), Keys({"QXUI_CHANGE_LANGUAGE_TITLE"}));
  ExpectFits("picker restart text", Find(picker, "Content/Panel/RestartText"), Keys({"QXUI_CHANGE_LANGUAGE_TIPS"}));
}

TEST_P(Nv1TextFitTest, EveryStagesNameAndDetailsFitTheStageTips) {
  SceneObject* tips = Open("Nv1StageTipsView");
  ASSERT_NE(tips, nullptr);
  ASSERT_TRUE(Nv1StartupKeys::InstallFromSettings());
  auto stages = Nv1DataFile::LoadInfoList<QxStage>("world");
  ASSERT_TRUE(stages && !stages->empty());
  // Shown by the view's own controller, as the map shows each stage.
  auto* controller = tips->GetComponent<Nv1StageTipsViewController>();
  ASSERT_NE(controller, nullptr);
  Text* name = Find(tips, "Details/TitleRow/Title");
  Text* details = Find(tips, "Details/DetailsText");
  ASSERT_TRUE(name && details);
  for (const auto& stage : *stages) {
    controller->Initialize(stage.get());
    StepFrames(1);
    ExpectFitsAsShown("stage name", *name, stage->name);
    ExpectFitsAsShown("stage details", *details, stage->details);
  }
}

// Every way the screens show the dialog, with the words they show it with, laid out by the view
// itself: the notices, the confirmations (plain, with a cost, the bribe), every item's buy, sale
// and identification preview, and both not-enough requests. Every shown text's ink lies on the
// panel and off the buttons, no two texts' inks overlap, and the preview's name keeps at least
// three quarters of its size.
TEST_P(Nv1TextFitTest, EveryDialogTheScreensShowKeepsItsTextsOnItsPanel) {
  ASSERT_TRUE(Nv1StartupKeys::InstallFromSettings());
  SceneObject* view = Open("Nv1DialogView");
  ASSERT_NE(view, nullptr);
  auto* dialog = view->GetComponent<Nv1DialogView>();
  ASSERT_TRUE(dialog && dialog->Initialize());
  SceneObject* panelNode = FindNode(view, "DialogRoot/Panel");
  ASSERT_NE(panelNode, nullptr);
  const RectTransform* panel = panelNode->rectTransform();
  using testing::LanguagePackage;
  auto T = [](const char* key) { return LanguagePackage::T(key); };
  auto items = Nv1DataFile::LoadInfoList<QxItem>("i");
  auto heroes = Nv1DataFile::LoadInfoList<QxHero>("role");
  ASSERT_TRUE(items && !items->empty() && heroes && !heroes->empty());

  // A rectangle of a part, from its own space into the panel's.
  auto inPanel = [&](const RectTransform* part, const Rect& r) {
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (Vector2 corner : {Vector2{r.x, r.y}, Vector2{r.xMax(), r.yMax()}}) {
      const Vector3 at = panel->InverseTransformPoint(part->TransformPoint({corner.x, corner.y, 0}));
      minX = std::min(minX, at.x), maxX = std::max(maxX, at.x);
      minY = std::min(minY, at.y), maxY = std::max(maxY, at.y);
    }
    return Rect::MinMax(minX, minY, maxX, maxY);
  };
  auto shrunk = [](Rect r) { return Rect(r.x + 1, r.y + 1, r.width - 2, r.height - 2); };  // a pixel of antialiasing
  auto expectLaidOut = [&](const std::string& shown) {
    StepFrames(1);
    const Rect area = panel->rect();
    std::vector<std::pair<std::string, Rect>> inks;
    for (const char* path : {"Title", "Message", "CostRow/CostTitle", "CostRow/CostValue", "CostRow/CostSuffix",
                             "Preview/PreviewName"}) {
      Text* text = Find(view, std::string("DialogRoot/Panel/") + path);
      ASSERT_NE(text, nullptr) << path;
      if (!text->sceneObject()->activeInHierarchy() || text->text().empty()) continue;
      const testing::TextFit fit = testing::MeasureTextFit(*text);
      if (fit.ink.width <= 0) continue;
      const Rect ink = inPanel(text->rectTransform(), fit.ink);
      EXPECT_TRUE(ink.x >= area.x - 1 && ink.xMax() <= area.xMax() + 1 && ink.y >= area.y - 1 &&
                  ink.yMax() <= area.yMax() + 1)
          << shown << ": \"" << text->text() << "\" (" << path << ") runs past the panel: ink x " << ink.x << " to "
          << ink.xMax() << ", y " << ink.y << " to " << ink.yMax() << " on a panel x " << area.x << " to "
          << area.xMax() << ", y " << area.y << " to " << area.yMax();
      EXPECT_EQ(fit.droppedLines, 0) << shown << ": " << path;
      for (const auto& [other, otherInk] : inks)
        EXPECT_FALSE(shrunk(ink).Overlaps(otherInk))
            << shown << ": \"" << text->text() << "\" (" << path << ") runs into " << other;
      for (const char* button : {"YesButton", "NoButton", "OkButton"}) {
        SceneObject* node = FindNode(view, std::string("DialogRoot/Panel/") + button);
        if (!node || !node->activeInHierarchy()) continue;
        EXPECT_FALSE(shrunk(ink).Overlaps(inPanel(node->rectTransform(), node->rectTransform()->rect())))
            << shown << ": \"" << text->text() << "\" (" << path << ") runs onto the " << button;
      }
      inks.emplace_back(path, ink);
    }
    Text* name = Find(view, "DialogRoot/Panel/Preview/PreviewName");
    if (name->sceneObject()->activeInHierarchy())
      EXPECT_GE(name->fontSize(), int(std::ceil(Nv1DialogView::ConfirmTitleFontSize * 0.75f)))
          << shown << ": \"" << name->text() << "\" shrinks below its floor";
  };

  // The notices and plain confirmations, title and message as the screens pair them.
  const std::pair<const char*, const char*> notices[] = {
      {"", "TIP_UN_IDENTIFY_UN_USE"}, {"STR_TIPS", "STR_IAP_SUCCESS"},
      {"CV_STORAGE_FULL_VIEW_TITLE", "CV_STORAGE_FULL_VIEW_DETAILS"}, {"STR_TIPS", "LOAD_IAP_FAILURE_TIPS"},
      {"STR_TIPS", "MONEY_LIMIT"}, {"STR_TIPS", "CP_LIMIT"}, {"STR_TIPS", "IAP_NOT_IMPLEMENTED_TIPS"},
      {"STR_TIPS", "STR_TIPS_CANT_SEND_MAIL"}, {"TOO_STRONG_TITLE", "TOO_STRONG_DETAILS"},
      {"", "GVC_TIP_AT_LEAST_1_DETAILS"}, {"", "TEACH_NEXT_BATTLE"}};
  for (const auto& [title, message] : notices) {
    dialog->ShowNotice(*title ? T(title) : "", T(message));
    expectLaidOut(message);
  }
  dialog->ShowNotice("", Nv1GangViewController::FormatLocalizedInteger("GVC_TIP_MORE_THAN_3_DETAILS", 3));
  expectLaidOut("GVC_TIP_MORE_THAN_3_DETAILS");
  for (const auto& [title, message] : {std::pair{"STR_TIPS", "QXUI_HOME_PROMOTION_TIPS"},
                                       {"MMV_TIP_WAREHOUSE_FULL_TITLE", "MMV_TIP_WAREHOUSE_FULL_DETAILS"},
                                       {"STR_TIPS", "QXUI_CHANGE_LANGUAGE_TIPS"}}) {
    dialog->ShowConfirm(T(title), T(message), -1, nullptr, "", [] {}, [] {});
    expectLaidOut(message);
  }
  // The extra hero slot's cost, and every hero's bribe.
  dialog->ShowConfirm("", T("TIP_4_HERO_TO_BATTLE"), 2499, nullptr, "", [] {}, [] {});
  expectLaidOut("TIP_4_HERO_TO_BATTLE");
  for (const auto& hero : *heroes) {
    dialog->ShowConfirm(T("TIP_BRIBE_TITLE"), Nv1GangViewController::FormatLocalizedText("TIP_BRIBE_DETAILS", hero->name),
                        hero->joinPrice, nullptr, "", [] {}, [] {});
    expectLaidOut("TIP_BRIBE_DETAILS " + hero->name);
  }
  // Every item bought, sold and identified, with its own icon and rarity.
  for (const auto& item : *items) {
    std::shared_ptr<Sprite> icon;
    ASSERT_TRUE(QxUtility::QxTryLoadUiSprite(item->GetIconSpriteName(), icon)) << item->GetIconSpriteName();
    const int price = item->GetBuyPrice(), sale = item->GetSellPrice();
    dialog->ShowConfirm(T("CV_BUYORSELL_VIEW_BUY"), T("CV_BUYORSELL_VIEW_COST") + std::to_string(price) + T("CV_BUYORSELL_VIEW_TO_BUY"),
                        price, icon, item->name, [] {}, [] {}, true, Nv1DialogLayoutMode::ItemBuy, item->starLevel);
    expectLaidOut("buying " + item->name);
    dialog->ShowConfirm(T("CV_BUYORSELL_VIEW_SELL"), T("CV_BUYORSELL_VIEW_SELL_FOR") + std::to_string(sale), sale, icon,
                        item->name, [] {}, [] {}, true, Nv1DialogLayoutMode::ItemSell, item->starLevel);
    expectLaidOut("selling " + item->name);
    dialog->ShowConfirm(T("TIP_IDENTIFY_TITLE"),
                        Nv1GangViewController::FormatLocalizedInteger("TIP_IDENTIFY_TITLE_DETAILS", item->identifyPrice), -1,
                        icon, item->name, [] {}, [] {}, true, Nv1DialogLayoutMode::ItemIdentify, item->starLevel);
    expectLaidOut("identifying " + item->name);
  }
  // The money and combat points requests, as the shop, the gang and the talents show them.
  for (const auto& [title, details, currency] :
       {std::tuple{"CV_NO_ENOUGH_MONEY_VIEW_TITLE", "CV_NO_ENOUGH_TITLE_VIEW_DETAILS", Nv1BankCurrencyType::Money},
        {"CV_NO_ENOUGH_PWR_VIEW_TITLE", "CV_NO_ENOUGH_PWR_VIEW_TITLE_DETAILS", Nv1BankCurrencyType::Cp}}) {
    dialog->ShowNotEnoughCurrency(T(title), T("CV_NO_ENOUGH_TITLE_VIEW_YOU_NNED"), T(details), 12500, currency, [] {});
    expectLaidOut(details);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryLanguage, Nv1TextFitTest,
                         ::testing::ValuesIn(Nv1LanguageSettings::SupportedLanguages()),
                         [](const ::testing::TestParamInfo<Qx_Language_Type>& info) {
                           return Nv1LanguageSettings::GetLanguageDirectory(info.param);
                         });

}  // namespace
}  // namespace nv1::game
