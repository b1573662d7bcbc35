// Every interface text of every template in the package, in every language, in its box: the
// templates are walked, and each text node is looked up in the table below, which says what
// words the screens put there (texts by key, or fields of a table's rows); each of those words is
// put into the node and measured with the language's font and the node's own size and fit rules.
// A text fails where its lines run past its box or would be dropped, or where best fit would
// shrink it below three quarters of its size. A text node the table does not name fails too, and
// so does a row that names no node, so a new text cannot go unmeasured.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "src/city/Nv1GangItemTipView.h"
#include "src/city/Nv1GangRolePropertiesView.h"
#include "src/city/Nv1TalentDetailsView.h"
#include "src/data/TalentPoint.h"
#include "src/data/Nv1DataFile.h"
#include "src/data/QxItemInfo.h"
#include "src/ui/Nv1BattleTrophyViewController.h"
#include "src/ui/Nv1PointerTipsView.h"
#include "src/data/QxAchievement.h"
#include "src/data/QxDataManager.h"
#include "src/data/QxHero.h"
#include "src/data/QxItem.h"
#include "src/data/QxSkill.h"
#include "src/data/TipsInfo.h"
#include "src/startup/Nv1StartupKeys.h"
#include "support/EngineFixture.h"
#include "support/LanguagePackage.h"

namespace nv1::game {
namespace {

using testing::LanguagePackage;
using Words = std::function<std::vector<std::string>()>;

// The text with its first placeholder (%d, %@ or {0}) filled in.
std::string ReplaceFirst(std::string text, const std::string& value) {
  // The kinds are tried in this order, and the first kind found wins wherever it stands in the
  // text: "{0} of %d" filled with 8000 becomes "{0} of 8000". One placeholder is replaced, and a
  // second one stays as it is.
  for (const char* placeholder : {"%d", "%@", "{0}"})
    if (size_t at = text.find(placeholder); at != std::string::npos)
      return text.replace(at, std::string_view(placeholder).size(), value);
  // A text without a placeholder comes back unchanged, so callers can pass every text through here
  // without asking whether it has one.
  return text;
}

// The words the screens put into a node, in the current language (a number in place of a
// placeholder).
Words Keys(std::vector<std::string> keys) {
  // The keys are copied into the closure and looked up when it is called, not when it is made. The
  // table is built once and serves every language, so an earlier look-up would freeze the words in
  // whichever language ran first.
  return [keys] {
    std::vector<std::string> words;
    // Four digits stand in for the number, so a text with a placeholder is measured with a
    // realistic width and not with the bare placeholder.
    for (const std::string& key : keys) words.push_back(ReplaceFirst(LanguagePackage::T(key), "8000"));
    return words;
  };
}
// Fields of a table's rows, in the current language.
template <class Info>
Words Field(const char* table, std::function<std::string(const Info&)> field) {
  // The rows are loaded anew at each call, for the same reason that keys are looked up late. The
  // table's name is kept as a bare pointer, so it has to be a string literal or something else
  // that outlives the closure.
  return [table, field] {
    std::vector<std::string> words;
    auto rows = Nv1DataFile::LoadInfoList<Info>(table);
    // An empty table would otherwise measure nothing and let the node pass. EXPECT is used because
    // gtest's ASSERT macros return without a value and cannot stand in a function that returns
    // one.
    EXPECT_TRUE(rows && !rows->empty()) << table;
    // The check above does not stop the function, so a table that failed to load is kept from
    // being dereferenced here and yields no words. Rows whose field is empty are left out as well.
    if (rows)
      for (const auto& row : *rows)
        if (std::string text = field(*row); !text.empty()) words.push_back(text);
    return words;
  };
}
// A node that shows no words of a language (numbers, a price, fixed debug words) or whose
// words another test measures: named with the reason so that it is not taken for one forgotten.
Words NoWords(const char* /*reason*/) { return nullptr; }

// Used by the tutorial bubble test and not by the table, where the bubble's text node is marked as
// measured elsewhere.
const std::vector<std::string> kPointerTips = {
    "TEACH_START_BUTTON", "TEACH_THIS_IS_BOXER", "TEACH_THIS_IS_ENEMY", "TEACH_TARGET_ENEMY", "TEACH_BOXER_USE_SKILL",
    "TEACH_BOXER_HP_DOWN", "TEACH_BARMAID_CANT_FIGHT", "TEACH_TARGET_BOXER", "TEACH_HEAL_THE_BOXER",
    "TEACH_PROTECT_BARMAID", "TEACH_BARMAIN_HEAL_HERSELF", "TEACH_END", "TEACH_GANG_BUTTON", "NOTICE_TO_TP",
    "NOTICE_TO_SHOP", "TEACH_DROG_TO_BOXER", "TEACH_CHOOSE_BARMAID", "TEACH_TRAIN_BARMAID", "TEACH_USER_PWR",
    "TEACH_LEARN_SKILL", "TEACH_CONFIRM_LEARN_SKILL", "STR_TUTORIAL_FAME_TO_ACH", "STR_TUTORIAL_FAME_TO_CHECK_FAME"};
// Measured in two nodes with different boxes, the message of Nv1AutoDismissTipView and that of
// Nv1ReadyMessagePopup, so a new message added here has to fit both.
const std::vector<std::string> kReadyMessages = {"STR_NEW_STREET", "STR_NEW_SKILL_STAGE", "STR_MONEY_REACH_TOP",
                                                 "STR_CP_REACH_TOP", "STR_IAP_SUCCESS",
                                                 "STR_TAPJOY_GET_PWR"};
// Each of the five credit rows is measured with every one of these names, and with every title
// below, so moving a name to another row needs no change in the table.
const std::vector<std::string> kCreditNames = {
    "ABOUT_VIEW_LINA_HARTWELL", "ABOUT_VIEW_TOMAS_RIBEIRO", "ABOUT_VIEW_YUKI_ASANO", "ABOUT_VIEW_OMAR_HADDAD",
    "ABOUT_VIEW_GRETA_LUND", "ABOUT_VIEW_PAVEL_NOVAK", "ABOUT_VIEW_SOFIA_MARIN", "ABOUT_VIEW_KENJI_MORI",
    "ABOUT_VIEW_AMARA_OBI", "ABOUT_VIEW_FELIX_BRANDT", "ABOUT_VIEW_NADIA_SOREN", "ABOUT_VIEW_IVO_CARDOSO"};
const std::vector<std::string> kCreditTitles = {"ABOUT_VIEW_GAME_DESIGN", "ABOUT_VIEW_ART", "ABOUT_VIEW_ENGINEERING",
                                                "ABOUT_VIEW_MUSIC", "ABOUT_VIEW_SPECIAL"};

// One entry of the table. An empty words function means that the node is known but not measured
// here, which is what NoWords returns; a filled one gives the texts to try, one after the other.
struct Row {
  const char* node;  // "Template/path/below/its/root"
  Words words;
};
// The dialog lays out its own texts as it is shown; the text-fit test shows it every way the
// screens do and measures it there.
constexpr const char* kShownByTheDialog = "measured as the screens show the dialog, in each of its lay-outs";

// Built at the first call and shared by all languages and tests of the process. That works because
// the rows hold functions that fetch words and not the words themselves. The references and
// pointers handed out stay valid, since the vector is never changed afterwards.
const std::vector<Row>& Table() {
  static const std::vector<Row> rows = {
      // A row names a node by its path below a template's root, or by the end of its path, which
      // names it in every template that holds that part (the dialog, the item tip).
      {"DialogRoot/Panel/Title", NoWords(kShownByTheDialog)},
      {"DialogRoot/Panel/Message", NoWords(kShownByTheDialog)},
      {"DialogRoot/Panel/CostRow/CostTitle", NoWords(kShownByTheDialog)},
      {"DialogRoot/Panel/CostRow/CostSuffix", NoWords(kShownByTheDialog)},
      {"DialogRoot/Panel/CostRow/CostValue", NoWords("a price")},
      {"DialogRoot/Panel/Preview/PreviewName", NoWords(kShownByTheDialog)},
      {"TipName", NoWords("measured as the item tip shows every item")},
      {"TipDetails", NoWords("measured as the item tip shows every item")},
      {"PropertyValue", NoWords("a number")},
      {"MoneyValue", NoWords("a number")},
      {"CpValue", NoWords("a number")},
      {"Nv1ArenaView/KillRow/KillTitle", Keys({"ARENA_VIEW_ENEMY_KILLED"})},
      {"Nv1ArenaView/KillRow/KillValue", NoWords("a number")},
      {"Nv1ArenaView/ProgressRow/ProgressTitle", Keys({"ARENA_VIEW_PROGRESS"})},
      {"Nv1ArenaView/ProgressRow/ProgressValue", NoWords("a number")},
      {"Nv1AutoDismissTipView/Strip/Message", Keys(kReadyMessages)},
      {"Nv1BankView/CpTab/Label", Keys({"PWR_STR"})},
      {"Nv1BankView/MoneyTab/Label", Keys({"MONEY_STR"})},
      {"Nv1BankView/ProductTemplate/Amount", NoWords("a number")},
      {"Nv1BankView/ProductTemplate/Bonus", NoWords("a number")},
      {"Nv1BankView/ProductTemplate/Discount", NoWords("a number")},
      {"Nv1BankView/ProductTemplate/Extra", Keys({"SHOPPING_VC_EXTRA"})},
      {"Nv1BankView/ProductTemplate/Price", NoWords("the store's price")},
      {"Nv1BankView/ProductTemplate/Promotion/Label",
       Keys({"SHOPPING_VC_BEST_DEAL", "SHOPPING_VC_GREAT_DEAL", "SHOPPING_VC_FIRST_PURCHASE_DOUBLE"})},
      {"Nv1BattleFailedView/Content/Panel/FailedTips",
       Keys({"BATTLE_VIEW_FAILED_TIPS_1", "BATTLE_VIEW_FAILED_TIPS_2", "BATTLE_VIEW_FAILED_TIPS_3"})},
      {"Nv1BattleLoadingView/ContentRoot/TipsText", Field<TipsInfo>("tips", [](const TipsInfo& t) { return t.content; })},
      {"Nv1BattlePauseView/Content/MainPage/SettingsButton/Label", Keys({"BATTLE_SETTINGS"})},
      {"Nv1BattlePauseView/Content/SettingsPage/SettingsPanel/SettingsTitle", Keys({"BATTLE_SETTINGS"})},
      {"Nv1BattlePauseView/Content/SettingsPage/SettingsPanel/HealingTitle", Keys({"BATTLE_SMART_HEALING"})},
      {"Nv1BattlePauseView/Content/SettingsPage/SettingsPanel/RangeTitle", Keys({"BATTLE_TARGETING_MELEE"})},
      {"Nv1BattlePauseView/Content/SettingsPage/SettingsPanel/RangeValue",
       Keys({"BATTLE_DETECTION_NONE", "BATTLE_DETECTION_SMALL", "BATTLE_DETECTION_FULL_SCREEN"})},
      {"Nv1BattleTrophyView/Panel/Title", NoWords("measured as the trophy shows every item")},
      {"Nv1BattleTrophyView/Panel/ItemName", NoWords("measured as the trophy shows every item")},
      {"Nv1BattleTrophyView/Panel/Properties/PropRow1/PropValue1", NoWords("a number")},
      {"Nv1BattleTrophyView/Panel/Properties/PropRow2/PropValue2", NoWords("a number")},
      {"Nv1BattleTrophyView/Panel/Properties/PropRow3/PropValue3", NoWords("a number")},
      {"Nv1BattleTrophyView/Panel/Properties/PropRow4/PropValue4", NoWords("a number")},
      {"Nv1BattleTrophyView/Panel/Properties/PropRow5/PropValue5", NoWords("a number")},
      {"Nv1BattleTrophyView/Panel/Properties/PropRow6/PropValue6", NoWords("a number")},
      {"Nv1BattleWinView/Content/TimeRow/TimeTitle", Keys({"BWV_BATTLE_TIME"})},
      {"Nv1BattleWinView/Content/TimeRow/TimeValue", NoWords("a time")},
      {"Nv1BattleWinView/Content/HurtRow/HurtTitle", Keys({"BWV_TEAM_HURT"})},
      {"Nv1BattleWinView/Content/HurtRow/HurtValue", NoWords("a number")},
      {"Nv1BattleWinView/Content/TotalGroup/TotalTitle", Keys({"BWV_TOTAL_RESULT"})},
      {"Nv1CreditsView/Panel/GameName", Keys({"GAME_NAME"})},
      {"Nv1CreditsView/Panel/DevelopedBy", Keys({"DEV_BY"})},
      {"Nv1CreditsView/Panel/MailUsButton/Label", Keys({"CREDITS_CONTACT_US"})},
      {"Nv1CreditsView/Panel/WeChat", Keys({"ABOUT_VIEW_WECHAT"})},
      {"Nv1CreditsView/Panel/Row1/Title", Keys(kCreditTitles)},
      {"Nv1CreditsView/Panel/Row2/Title", Keys(kCreditTitles)},
      {"Nv1CreditsView/Panel/Row3/Title", Keys(kCreditTitles)},
      {"Nv1CreditsView/Panel/Row4/Title", Keys(kCreditTitles)},
      {"Nv1CreditsView/Panel/Row5/Title", Keys(kCreditTitles)},
      {"Nv1CreditsView/Panel/Row1/Names", Keys(kCreditNames)},
      {"Nv1CreditsView/Panel/Row2/Names", Keys(kCreditNames)},
      {"Nv1CreditsView/Panel/Row3/Names", Keys(kCreditNames)},
      {"Nv1CreditsView/Panel/Row4/Names", Keys(kCreditNames)},
      {"Nv1CreditsView/Panel/Row5/Names", Keys(kCreditNames)},
      {"Nv1DebugMenuView/Panel/Title", NoWords("the developers' menu: fixed words in every language")},
      {"Label", NoWords("the developers' menu entries: fixed words in every language")},
      {"Nv1FameItem/EntryTemplate/EntryValue", NoWords("a number")},
      {"Nv1FamePropertyEntry/EntryValue", NoWords("a number")},
      {"Nv1FameView/ItemTemplate/EntryTemplate/EntryValue", NoWords("a number")},
      {"RowPlate/NameText", Field<QxAchievement>("ac", [](const QxAchievement& a) { return a.name; })},
      {"RowPlate/TargetText", Field<QxAchievement>("ac", [](const QxAchievement& a) { return a.GetBufferTargetString(); })},
      {"RowPlate/EffectText", Field<QxAchievement>("ac", [](const QxAchievement& a) { return a.bufferDetails; })},
      {"Nv1FameUnlockPopup/Panel/PopupTitle", Keys({"TIP_GET_FAME_TITLE"})},
      {"Nv1FameUnlockPopup/Panel/PopupDetails", Keys({"TIP_GET_FAME_DETAILS"})},
      {"Nv1FameUnlockPopup/Panel/FameName", Field<QxAchievement>("ac", [](const QxAchievement& a) { return a.name; })},
      {"Nv1FameView/DetailsPanel/DetailsText", Field<QxAchievement>("ac", [](const QxAchievement& a) { return a.details; })},
      {"Nv1FameView/TutorialDialog/TutorialBubble/TutorialText", Keys({"STR_TUTORIAL_FAME_DID_SELECT_FAME"})},
      {"Nv1GameServiceDashboardView/Panel/Title",
       Keys({"SOCIAL_LEADERBOARD", "SOCIAL_ACHIEVEMENTS", "GAME_SERVICE_BOARD_ARENA", "GAME_SERVICE_BOARD_GANG"})},
      {"Nv1GameServiceDashboardView/Panel/Names", Keys({"GAME_SERVICE_EMPTY"})},
      {"Nv1GameServiceDashboardView/Panel/Values", NoWords("numbers")},
      {"Nv1GangView/HeroPanel/StateText", Keys({"RV_JOIN_STATE", "RV_SECEDE_STATE"})},
      {"Nv1GangView/IdentifyPanel/IdentifyButton/Label", Keys({"TIP_IDENTIFY_TITLE"})},
      {"Nv1GangView/IdentifyPanel/IdentifyCost/IdentifyCostTitle", Keys({"COST_STR"})},
      {"Nv1GangView/IdentifyPanel/IdentifyCost/IdentifyCostValue", NoWords("a price")},
      {"Nv1GangView/Properties/StatValue1", NoWords("a number")},
      {"Nv1GangView/Properties/StatValue2", NoWords("a number")},
      {"Nv1GangView/Properties/StatValue3", NoWords("a number")},
      {"Nv1GangView/Properties/StatValue4", NoWords("a number")},
      {"Nv1LanguageSelectionView/Content/Panel/ChangeButton/Label", Keys({"QXUI_CHANGE_LANGUAGE_CHANGE"})},
      {"Name", NoWords("the picker's rows: measured with their own fonts by the title and picker test")},
      {"Nv1LanguageSelectionView/Content/Panel/RestartText", NoWords("measured by the title and picker test")},
      {"Nv1LanguageSelectionView/Content/Panel/Title", NoWords("measured by the title and picker test")},
      {"Nv1LocalAdvertView/Panel/Title", Keys({"LOCAL_ADVERT_TITLE"})},
      {"Nv1LocalAdvertView/Panel/Countdown", [] {
         // Goes through the locale's own integer formatting and not ReplaceFirst, so the number is
         // measured in the form that function gives it in each language.
         return std::vector<std::string>{QxGameLocaleString::FormatLocaleInteger("LOCAL_ADVERT_COUNTDOWN", 30)};
       }},
      {"Nv1MainMenuHud/LanguageButton/Label", NoWords("measured by the title and picker test")},
      {"Nv1MainMenuHud/TapBar/TapText", NoWords("measured by the title and picker test")},
      {"Nv1MainMenuHud/VersionText", NoWords("the version number")},
      {"Nv1MainMenuHud/Nv1SafeAreaProjectionRoot/Nv1MainMenuDesignRoot/AreaLabel", [] {
         // The area text is filled with each street number from 1 to 8, so one text gives eight
         // words to measure.
         std::vector<std::string> words;
         for (int street = 1; street <= 8; ++street)
           words.push_back(ReplaceFirst(LanguagePackage::T("CROSSING_VIEW_AREA"), std::to_string(street)));
         return words;
       }},
      {"Nv1MainMenuHud/Nv1SafeAreaProjectionRoot/Nv1MainMenuDesignRoot/StreetNameText", [] {
         std::vector<std::string> words;
         // Asked for by number, over the same streets 1 to 8 as the area label above.
         for (int street = 1; street <= 8; ++street) words.push_back(QxGameLocaleString::GetStreetName(street));
         return words;
       }},
      {"Nv1NewHeroJoinView/Panel/Title", Keys({"NEW_HERO_JOIN_GANG"})},
      {"Nv1NewHeroJoinView/Panel/Details", [] {
         std::vector<std::string> words;
         // The second pair of parentheses calls the function that Field returns, so the hero names
         // are read at once, in the language being tested. Each name is then set into the
         // sentence, and the longest name is measured together with the words around it.
         for (const std::string& name : Field<QxHero>("role", [](const QxHero& h) { return h.name; })())
           words.push_back(ReplaceFirst(LanguagePackage::T("NEW_HERO_JOIN_GANG_DETAILS"), name));
         return words;
       }},
      {"Nv1PointerTipsView/Bubble/TipsText", NoWords("measured as the tutorials open every bubble")},
      {"Nv1RateView/Panel/Title", Keys({"RATE_TITLE", "RATE_TITLE_STR"})},
      {"Nv1RateView/Panel/TwoButtons/TwoDetails", Keys({"RATE_DETAILS_STR", "RATE_STR"})},
      {"Nv1RateView/Panel/ThreeButtons/ThreeDetails", Keys({"RATE_DETAILS_STR", "RATE_STR"})},
      {"Nv1RateView/Panel/TwoButtons/TwoRate/Label", Keys({"RATE_NOW_STR"})},
      {"Nv1RateView/Panel/TwoButtons/TwoLater/Label", Keys({"RATE_LATER_STR"})},
      {"Nv1RateView/Panel/ThreeButtons/ThreeRate/Label", Keys({"RATE_NOW_STR"})},
      {"Nv1RateView/Panel/ThreeButtons/ThreeLater/Label", Keys({"RATE_LATER_STR"})},
      {"Nv1RateView/Panel/ThreeButtons/ThreeNever/Label", Keys({"RATE_DONT_STR"})},
      {"Nv1ReadyMessagePopup/Panel/Title", Keys({"STR_TIPS"})},
      {"Nv1ReadyMessagePopup/Panel/Message", Keys(kReadyMessages)},
      {"Nv1RefundRewardPopup/Panel/Intro", Keys({"REFUND_TIPS"})},
      {"Nv1RefundRewardPopup/Panel/NiceDay", Keys({"STR_HAVE_A_NICE_DAY"})},
      {"Nv1RefundRewardPopup/Panel/MoneyRow/Value", NoWords("a number")},
      {"Nv1RefundRewardPopup/Panel/PwrRow/Value", NoWords("a number")},
      {"Nv1ShopView/TeamAndStorage/TeamRoot/ExtraHeroButton/ExtraHeroLabel", Keys({"EXTRA"})},
      {"Nv1ShopView/Transaction/PriceValue", NoWords("a price")},
      {"Nv1ShopView/Transaction/TransactionButton/TransactionLabel", Keys({"CV_BUYORSELL_VIEW_BUY", "CV_BUYORSELL_VIEW_SELL"})},
      {"Nv1SocialView/Panel/Title", Keys({"SOCIAL_TITLE"})},
      {"Nv1SocialView/Panel/DiscordButton/Label", Keys({"SOCIAL_EMAIL"})},
      {"Nv1SocialView/Panel/LeaderboardButton/Label", Keys({"SOCIAL_LEADERBOARD"})},
      {"Nv1SocialView/Panel/AchievementButton/Label", Keys({"SOCIAL_ACHIEVEMENTS"})},
      {"Nv1SocialView/Panel/CreditsButton/Label", Keys({"SOCIAL_CREDITS"})},
      {"Nv1StageTipsView/Details/DetailsText", NoWords("measured by the stage tips test")},
      {"Nv1StageTipsView/Details/TitleRow/Title", NoWords("measured by the stage tips test")},
      {"Nv1StageTipsView/Details/TitleRow/Result", NoWords("a rank or a share")},
      {"Nv1StageTipsView/Details/TitleRow/SecondTitle", [] {
         // The dash and the spaces on both sides are part of what is measured, so they count
         // towards the width.
         return std::vector<std::string>{" - " + LanguagePackage::T("PROGRESS_STR") + " ",
                                         " - " + LanguagePackage::T("RECORD_STR") + " "};
       }},
      {"Nv1TalentView/HeroName", Field<QxHero>("role", [](const QxHero& h) { return h.name; })},
      {"Nv1TalentView/PageNumber", [] {
         std::vector<std::string> words;
         // One text for each page from 1 to 5, with the page's number in the placeholder.
         for (int page = 1; page <= 5; ++page) words.push_back(ReplaceFirst(LanguagePackage::T("TV_STAGE"), std::to_string(page)));
         return words;
       }},
      {"Nv1TalentView/DetailsPanel/DetailsInitial/DetailsInitialText", Keys({"INIT_TALENT_TIP"})},
      {"Nv1TalentView/DetailsPanel/DetailsSkill/SkillHeaderRow/SkillName",
       NoWords("measured as the training details show every skill")},
      {"Nv1TalentView/DetailsPanel/DetailsSkill/SkillDescription",
       Field<QxSkill>("skill", [](const QxSkill& s) { return s.skillDetails; })},
      {"Nv1TalentView/DetailsPanel/DetailsSkill/SkillCostRow/SkillCostLabel", Keys({"COST_STR"})},
      {"Nv1TalentView/DetailsPanel/DetailsProperty/PropertyCostRow/PropertyCostLabel", Keys({"COST_STR"})},
      {"Nv1TalentView/DetailsPanel/DetailsSkill/SkillCostRow/SkillCostValue", NoWords("a price")},
      {"Nv1TalentView/DetailsPanel/DetailsProperty/PropertyCostRow/PropertyCostValue", NoWords("a price")},
      {"Nv1TalentView/DetailsPanel/DetailsProperty/PropertyValueRow/PropertyValue", NoWords("a number")},
      {"Nv1TalentView/Stats/HpValue", NoWords("a number")},
      {"Nv1TalentView/Stats/AttackValue", NoWords("a number")},
      {"Nv1TalentView/Stats/DefenceValue", NoWords("a number")},
      {"Nv1TalentView/Stats/CriticalValue", NoWords("a number")},
      {"Nv1BattleWinView/Content/RewardRoot/CpGroup/CpValue", NoWords("a number")},
      {"Nv1BattleWinView/Content/RewardRoot/MoneyGroup/MoneyValue", NoWords("a number")},
  };
  return rows;
}

// Where a text's own rules let its lines run past its box (overflow across or down), the view
// sizes that box to the words, and the bound in that direction is its parent's box (the row, the
// button, the panel) instead: the text's box widened to its parent's there, in the text's space.
Rect BoundOf(const Text& text) {
  // The node's own box is the starting point, and it is the answer when there is no parent with a
  // rectangle to widen it to.
  Rect box = text.rectTransform()->rect();
  SceneObject* parent = text.sceneObject()->parent();
  if (!parent || !parent->rectTransform()) return box;
  // Start values far outside any screen, so that the first corner replaces all four.
  float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
  for (const Vector3& corner : parent->rectTransform()->GetWorldCorners()) {
    // The corners go from world space into the text's own space, where its ink is measured too;
    // otherwise the two could not be compared when the text is scaled or offset from its parent.
    // Taking the smallest and largest over all four corners gives an upright box whatever the
    // corners' order.
    const Vector3 local = text.transform()->InverseTransformPoint(corner);
    minX = std::min(minX, local.x), maxX = std::max(maxX, local.x);
    minY = std::min(minY, local.y), maxY = std::max(maxY, local.y);
  }
  // Each direction is replaced on its own. With a text box from 0 to 100 across and a parent from
  // -20 to 180, a text that overflows across gets x -20 and width 200, while its y and height stay
  // its own unless it overflows down as well.
  if (text.horizontalOverflow() == HorizontalWrapMode::Overflow) box.x = minX, box.width = maxX - minX;
  if (text.verticalOverflow() == VerticalWrapMode::Overflow) box.y = minY, box.height = maxY - minY;
  return box;
}

// How the text's words run past their bound (empty where they fit), as DescribeMisfit tells it.
std::string MisfitInBound(const Text& text, const std::string& where, const std::string& words) {
  // The measurement supplies the ink and the count of dropped lines; its box and its verdict are
  // then replaced, so that the description is made from the bound used here.
  testing::TextFit fit = testing::MeasureTextFit(text);
  fit.box = BoundOf(text);
  const float slack = 1;  // a pixel of antialiasing
  const Rect& ink = fit.ink;
  // Dropped lines are a misfit even when the ink that is left lies inside the box. Ink without
  // width has nothing to compare, so an empty text passes. With a box from 0 to 100 across, ink
  // that ends at 100.8 fits within the slack and ink that ends at 101.2 does not.
  fit.overflows = fit.droppedLines > 0 ||
                  (ink.width > 0 && (ink.x < fit.box.x - slack || ink.x + ink.width > fit.box.x + fit.box.width + slack ||
                                     ink.y < fit.box.y - slack || ink.y + ink.height > fit.box.y + fit.box.height + slack));
  return testing::DescribeMisfit(fit, where, words);
}

// Every text node below root, by its path from root, active or not.
void CollectTexts(SceneObject* at, const std::string& path, std::vector<std::pair<std::string, Text*>>& out) {
  // The caller passes the template's name as the first path, so a text on the root is listed under
  // that name alone and deeper ones as Template/child/grandchild, the form the table's rows use.
  // The pointers are borrowed from the scene and are good until the template is destroyed.
  if (Text* text = at->GetComponent<Text>()) out.emplace_back(path, text);
  for (size_t i = 0; i < at->childCount(); ++i) {
    SceneObject* child = at->GetChild(i);
    CollectTexts(child, path + "/" + child->name(), out);
  }
}
// Switches on the node and everything below it, so that parts a view hides at first are laid out
// and measured like the rest. Parts that never appear together are then active at the same time,
// which does no harm here because each text is compared with its own bound.
void ActivateAll(SceneObject* at) {
  at->SetActive(true);
  for (size_t i = 0; i < at->childCount(); ++i) ActivateAll(at->GetChild(i));
}

// The file name without its extension is both the name the package opens and the first part of
// every node path. Sorting matters because a directory is listed in no fixed order, and failures
// should come in the same order on every run.
std::vector<std::string> TemplateNames() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(NV1_DEMO_PACKAGE) /
                                                               "files/Assets/QxRes/Prefabs/Nv1"))
    if (entry.path().extension() == ".prefab") names.push_back(entry.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

using Nv1InterfaceTextFitTest = testing::LanguagePackageTest;

TEST_P(Nv1InterfaceTextFitTest, EveryTextOfEveryTemplateFitsItsBox) {
  // Done before the first table is read; the tests here that load data tables all begin with this
  // step, while the bubble test, which needs texts only, goes without it.
  ASSERT_TRUE(Nv1StartupKeys::InstallFromSettings());
  // Finds the row for a node's path, or null when no row names it. The table is searched from
  // start to end for every text, so the order of the rows does not matter.
  auto rowOf = [](const std::string& path) -> const Row* {
    const Row* best = nullptr;
    for (const Row& row : Table()) {
      const std::string node = row.node;
      // The end of a path has to start at a slash: "Label" names "Nv1BankView/CpTab/Label" but not
      // a node called "AreaLabel".
      const bool names = path == node || (path.size() > node.size() && path.ends_with("/" + node));
      // The longest match wins, so a full path beats a general ending. "Nv1BankView/CpTab/Label"
      // is matched by the row "Label" and by its own row; the second is longer, so the tab is
      // measured with its own words and not skipped as a menu entry.
      if (names && (!best || node.size() > std::string(best->node).size())) best = &row;
    }
    return best;
  };
  // The names of the rows that matched at least one text, gathered over all templates and checked
  // at the very end.
  std::set<std::string> seen;
  const std::vector<std::string> templates = TemplateNames();
  ASSERT_FALSE(templates.empty());
  for (const std::string& name : templates) {
    SceneObject* root = package_.Open(name);
    ASSERT_NE(root, nullptr) << name;
    // Comes before any text is measured, since each frame stepped below lays out the template as
    // it is by then.
    ActivateAll(root);
    std::vector<std::pair<std::string, Text*>> texts;
    CollectTexts(root, name, texts);
    for (auto& [path, text] : texts) {
      const Row* row = rowOf(path);
      // Reported without stopping, so one run lists every text that lacks a row. The message holds
      // the full path, which can serve as the new row's name, and the text the template has in it.
      if (!row) {
        ADD_FAILURE() << "no words listed for " << path << " (" << text->fontSize() << " px, \"" << text->text()
                      << "\")";
        continue;
      }
      // Noted before the words are looked at, so that rows made with NoWords also count as naming
      // a node.
      seen.insert(row->node);
      // Calling an empty std::function throws, so this test has to come before the loop that calls
      // it.
      if (!row->words) continue;
      for (const std::string& words : row->words()) {
        // The words replace whatever the template held, and the frame that follows lets the layout
        // take them in before they are measured. Without it the measurement could still see the
        // boxes of the words before.
        text->SetText(words);
        StepFrames(1);
        const std::string misfit = MisfitInBound(*text, path, words);
        EXPECT_TRUE(misfit.empty()) << misfit;
      }
    }
    // Ends the life of the texts collected above, which is why the list is made anew for each
    // template. A frame runs before the next template is opened.
    Object::Destroy(root);
    StepFrames(1);
  }
  // Only possible after all templates are done, because a row may name a node in any of them. It
  // catches rows left behind when a node is renamed or removed.
  for (const Row& row : Table()) EXPECT_TRUE(seen.count(row.node)) << "the table names no text node: " << row.node;
}

// The views that lay their texts out as they show them, shown with every item as the screens
// show it, and measured in the boxes they laid out: the item tip (name and description, known
// and unknown) and the trophy (its two titles and the name).
TEST_P(Nv1InterfaceTextFitTest, EveryItemsNameAndDescriptionFitTheViewsThatShowIt) {
  ASSERT_TRUE(Nv1StartupKeys::InstallFromSettings());
  auto items = Nv1DataFile::LoadInfoList<QxItem>("i");
  ASSERT_TRUE(items && !items->empty());
  // The ASSERT in this lambda leaves the lambda and not the test, so a missing text is reported
  // and the other checks go on.
  auto expectFits = [&](const std::string& where, const Text* text) {
    ASSERT_NE(text, nullptr) << where;
    // A text the view has hidden for this item is not on the screen, so there is nothing to fit.
    if (!text->sceneObject()->activeInHierarchy()) return;
    // The view has already set the text, so the words reported are the ones the node holds, unlike
    // in the template test, which puts them in itself.
    const std::string misfit = MisfitInBound(*text, where, text->text());
    EXPECT_TRUE(misfit.empty()) << misfit;
  };

  // One tip serves all items and is refreshed for each, so its boxes are also laid out anew after
  // a longer or shorter item came before.
  SceneObject* tipRoot = package_.Open("Nv1GangItemTipView");
  ASSERT_NE(tipRoot, nullptr);
  auto* tip = tipRoot->GetComponent<Nv1GangItemTipView>();
  ASSERT_NE(tip, nullptr);
  StepFrames(1);
  for (const auto& item : *items)
    for (bool identified : {true, false}) {
      // Each item is shown twice, first as identified and then as not, since the tip may give
      // other words for an item that is still unknown.
      tip->Refresh(std::make_shared<QxItemInfo>(item, identified));
      StepFrames(1);
      expectFits("item tip name", tip->itemNameText.get());
      expectFits("item tip description", tip->identifyDetailsText.get());
    }
  Object::Destroy(tipRoot);
  StepFrames(1);

  for (const char* title : {"", "STR_REWARDED_AD_GET_ITEM_TITLE"})
    for (const auto& item : *items) {
      // Unlike the tip, the trophy is opened afresh for every pair of title and item and destroyed
      // at the end of the pass, so each Initialize works on an untouched template.
      SceneObject* root = package_.Open("Nv1BattleTrophyView");
      ASSERT_NE(root, nullptr);
      auto* trophy = root->GetComponent<Nv1BattleTrophyViewController>();
      ASSERT_NE(trophy, nullptr);
      // The item is passed as identified, and the callback does nothing because the test never
      // closes the trophy through its own controls.
      ASSERT_TRUE(trophy->Initialize(std::make_shared<QxItemInfo>(item, true), [] {}, title));
      StepFrames(2);
      auto* panel = root->Find("Panel");
      ASSERT_NE(panel, nullptr);
      expectFits("trophy title", panel->Find("Title")->GetComponent<Text>());
      expectFits("trophy item name", panel->Find("ItemName")->GetComponent<Text>());
      Object::Destroy(root);
      StepFrames(1);
    }
}

// Every skill's name and description as the training screen's details panel shows a skill point.
TEST_P(Nv1InterfaceTextFitTest, EverySkillsNameAndDescriptionFitTheTrainingDetails) {
  ASSERT_TRUE(Nv1StartupKeys::InstallFromSettings());
  auto skills = Nv1DataFile::LoadInfoList<QxSkill>("skill");
  ASSERT_TRUE(skills && !skills->empty());
  SceneObject* root = package_.Open("Nv1TalentView");
  ASSERT_NE(root, nullptr);
  SceneObject* panel = root->Find("DetailsPanel");
  ASSERT_NE(panel, nullptr);
  auto* details = panel->GetComponent<Nv1TalentDetailsView>();
  // The test initialises the details panel itself, as it opens the bare template and drives this
  // one part of it. The second half is evaluated only when the component was found.
  ASSERT_TRUE(details && details->Initialize());
  // Looked up once and kept for the whole loop, which holds because the same panel shows every
  // skill and is not rebuilt in between.
  const Text* name = panel->Find("DetailsSkill/SkillHeaderRow/SkillName")->GetComponent<Text>();
  const Text* description = panel->Find("DetailsSkill/SkillDescription")->GetComponent<Text>();
  ASSERT_TRUE(name && description);
  for (const auto& skill : *skills) {
    // A talent point made by hand with just what this test sets: the kind that adds a skill, the
    // skill itself and a price. This reaches every row of the skill table, whether or not some
    // hero's talent pages offer it.
    auto point = std::make_shared<TalentPoint>();
    point->bufferType = TALENT_BUFFER_TYPE::TALENT_BUFFER_TYPE_ADD_SKILL;
    point->skill = skill;
    point->price = 1500;
    details->ShowTalent(point);
    StepFrames(1);
    // Both are measured after the same frame, as the panel shows them together.
    for (const Text* text : {name, description}) {
      const std::string misfit = MisfitInBound(*text, "training details", text->text());
      EXPECT_TRUE(misfit.empty()) << misfit;
    }
  }
}

// Every tutorial bubble as the tutorials open it, pointing down and up.
TEST_P(Nv1InterfaceTextFitTest, EveryTutorialBubbleFitsAsItOpens) {
  // The trailing parentheses fetch the words at once, and the loop keeps the resulting list alive
  // until it ends. The 23 keys in two directions make 46 bubbles in each language.
  for (const std::string& words : Keys(kPointerTips)())
    for (DIR dir : {DIR::DIR_DOWN, DIR::DIR_UP}) {
      // Each bubble is made through the view's own Create, at one fixed point and without a safe
      // area, so that the words and the direction are all that change from one to the next.
      Nv1PointerTipsView* view = Nv1PointerTipsView::Create(package_.canvas()->transform(), words, "icon_point_2",
                                                            {568, 320}, dir, Nv1PointerSafeAreaMode::None);
      ASSERT_NE(view, nullptr) << words;
      StepFrames(1);
      // The plain words are passed for the message, so a failure shows them as they were looked up
      // even if the node holds them in another form.
      const std::string misfit = MisfitInBound(*view->tipsText, "tutorial bubble", words);
      EXPECT_TRUE(misfit.empty()) << misfit;
      // Each bubble is removed before the next one opens, so no two of them share the canvas.
      Object::Destroy(view->sceneObject());
      StepFrames(1);
    }
}

// The largest HP, attack, defence and critical chance any hero reaches: every talent learned and,
// for each of the four, the items that add most to it in each slot (the ones every hero may wear
// and the hero's own).
std::array<int, 4> LargestHeroStats() {
  // Starts at zero and is returned that way when the data cannot be loaded; the caller's check for
  // at least 1000 HP then fails too.
  std::array<int, 4> largest{};
  auto heroes = QxDataManager::LoadHeroData();
  auto items = Nv1DataFile::LoadInfoList<QxItem>("i");
  EXPECT_TRUE(heroes && items && !heroes->empty() && !items->empty());
  // The EXPECT above only records the failure, so null lists have to be turned away here. Empty
  // lists need no such exit: without heroes the loop below does not run.
  if (!heroes || !items) return largest;
  // The order HP, attack, defence, critical chance is shared by this list, the values read below,
  // the returned array and the rows of the gang screen. A change in one place has to be made in
  // all of them.
  const HERO_PRO_TYPE stats[] = {HERO_PRO_TYPE::HERO_PRO_HP, HERO_PRO_TYPE::HERO_PRO_AP, HERO_PRO_TYPE::HERO_PRO_DP,
                                 HERO_PRO_TYPE::HERO_PRO_CRI};
  for (const auto& hero : *heroes) {
    // The learned mark is set directly on every point, without going through prices or any order
    // of learning. Pages may have empty places, which are skipped.
    for (auto& page : hero->talentPageArray)
      for (auto& point : page)
        if (point) point->isLearn = true;
    for (size_t stat = 0; stat < 4; ++stat) {
      // All three slots are filled again for each stat, so gear chosen for HP does not stay on
      // when attack is worked out.
      for (EQUIP_POS pos : {EQUIP_POS::EQUIP_POS_HAND, EQUIP_POS::EQUIP_POS_NECKLACE, EQUIP_POS::EQUIP_POS_RING}) {
        std::shared_ptr<QxItem> best;
        // An item with heroId 0 suits every hero; any other id has to be this hero's own. The
        // comparison is strict, so of equal items the first is kept: with values 5, 9 and 9 the
        // second is chosen.
        for (const auto& item : *items)
          if (item->IsItemForPos(pos) && (item->heroId == 0 || item->heroId == hero->charId) &&
              (!best || item->GetValue(stats[stat]) > best->GetValue(stats[stat])))
            best = item;
        // A slot that no item suits is set to null, which takes off whatever the hero had there.
        // The chosen item is put on as identified.
        hero->SetItemForPos(pos, best ? std::make_shared<QxItemInfo>(best, true) : nullptr);
      }
      // All four values are read, but only the one the gear was chosen for is used. HP is a float
      // and is rounded to the nearest whole number, so 1234.6 counts as 1235.
      const int values[] = {int(std::lround(hero->maxHp)), hero->GetAtk(), hero->GetDef(), hero->GetCri()};
      // The maximum runs over all heroes for each stat by itself, so the four results may come
      // from four different heroes and need not occur together.
      largest[stat] = std::max(largest[stat], values[stat]);
    }
  }
  return largest;
}

// The gang screen's four stat rows with the largest values the game reaches: each row's ink (the
// icon, the title picture and the value's glyphs) stays left of the next column and inside the
// panel's frame.
TEST_P(Nv1InterfaceTextFitTest, TheGangStatsFitTheirColumnsWithTheLargestValues) {
  ASSERT_TRUE(Nv1StartupKeys::InstallFromSettings());
  const std::array<int, 4> largest = LargestHeroStats();
  // Adds the four values to every failure that follows in this test, where a row that is too wide
  // can be understood only by knowing its number.
  SCOPED_TRACE("largest HP " + std::to_string(largest[0]) + ", attack " + std::to_string(largest[1]) + ", defence " +
               std::to_string(largest[2]) + ", critical chance " + std::to_string(largest[3]) + "%");
  // Guards the test's own premise: with smaller numbers the rows would fit easily and prove
  // nothing about the widest case.
  EXPECT_GE(largest[0], 1000) << "a top hero's HP has four digits";
  auto heroes = QxDataManager::LoadHeroData();
  ASSERT_TRUE(heroes && !heroes->empty());
  // The first hero merely carries the values to the screen. This is a reference into the loaded
  // list, so the list has to stay alive for as long as the view may use the hero.
  QxHero& top = *heroes->front();
  top.maxHp = float(largest[0]);
  top.atk = largest[1];
  top.def = largest[2];
  top.cri = largest[3];
  // The numbers are shown correctly only if the hero adds nothing to the fields just set. These
  // two checks stop the test if attack or critical chance comes back changed; HP is checked at the
  // end through the text on the screen.
  ASSERT_EQ(top.GetAtk(), largest[1]);
  ASSERT_EQ(top.GetCri(), largest[3]);

  SceneObject* root = package_.Open("Nv1GangView");
  ASSERT_NE(root, nullptr);
  SceneObject* panel = root->Find("Properties");
  ASSERT_NE(panel, nullptr);
  auto* view = panel->GetComponent<Nv1GangRolePropertiesView>();
  ASSERT_NE(view, nullptr);
  view->Refresh(&top);
  StepFrames(1);

  // Rectangles in the panel's space.
  auto inPanel = [&](const Transform& at, const Rect& local) {
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (Vector2 corner : {Vector2{local.x, local.y}, Vector2{local.x + local.width, local.y + local.height}}) {
      const Vector3 p = panel->transform()->InverseTransformPoint(at.TransformPoint({corner.x, corner.y, 0}));
      minX = std::min(minX, p.x), maxX = std::max(maxX, p.x), minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
  };
  // The panel's frame: its dark outer line is about 6 units wide on every side.
  const float frameLine = 6;
  const Rect outer = panel->rectTransform()->rect();
  // The frame is taken off on both sides: an outer box from 0 to 200 across leaves 6 to 194.
  const Rect inner(outer.x + frameLine, outer.y + frameLine, outer.width - 2 * frameLine, outer.height - 2 * frameLine);
  // The critical row's own place, where its column starts (the view may move it further right).
  const Image* nextColumnIcon = view->propertyIconImages[3].get();
  // Takes back any shift the view gave the critical row. If its icon lies at 230 in the panel,
  // with an anchored x of 130 and a source x of 120, the column starts at 230 - 10 = 220. Using
  // 230 would let the other rows reach further than the column's own place. The sum relies on one
  // anchored unit being one unit of the panel.
  const float nextColumn = inPanel(*nextColumnIcon->transform(), nextColumnIcon->rectTransform()->rect()).x -
                           (nextColumnIcon->rectTransform()->anchoredPosition().x -
                            Nv1GangRolePropertiesView::SourceRowTopLeftPositions[3].x);
  const char* names[] = {"HP", "attack", "defence", "critical chance"};
  for (size_t i = 0; i < 4; ++i) {
    const Text& value = *view->propertyValueTexts[i];
    const testing::TextFit fit = testing::MeasureTextFit(value);
    // Ink without width would mean that no number was drawn, and the row would then be judged by
    // its pictures alone.
    ASSERT_GT(fit.ink.width, 0) << names[i];
    Rect ink = inPanel(*value.transform(), fit.ink);
    // Grows the row's rectangle to take in both pictures. Glyphs from 60 to 110 with an icon from
    // 10 to 30 and a title from 32 to 58 give a row from 10 to 110. The pictures count with their
    // whole boxes, the value with its ink.
    for (const Image* image : {view->propertyIconImages[i].get(), view->propertyTitleImages[i].get()}) {
      const Rect box = inPanel(*image->transform(), image->rectTransform()->rect());
      const float left = std::min(ink.x, box.x), bottom = std::min(ink.y, box.y);
      const float right = std::max(ink.x + ink.width, box.x + box.width);
      const float top = std::max(ink.y + ink.height, box.y + box.height);
      ink = Rect(left, bottom, right - left, top - bottom);
    }
    // HP, attack and defence have the critical column to their right and must stop before it; the
    // critical row has nothing but the frame there.
    const float bound = i < 3 ? nextColumn : inner.x + inner.width;
    // Strictly less, so a row that just touches the next column already fails. The message names
    // both positions, which shows by how much it missed.
    EXPECT_LT(ink.x + ink.width, bound) << names[i] << " \"" << value.text() << "\" reaches " << ink.x + ink.width
                                        << " where " << (i < 3 ? "the next column starts" : "the frame is")
                                        << " at " << bound;
    // The other three sides are held against the frame for all rows, and there a row may touch the
    // line.
    EXPECT_GE(ink.x, inner.x) << names[i];
    EXPECT_GE(ink.y, inner.y) << names[i];
    EXPECT_LE(ink.y + ink.height, inner.y + inner.height) << names[i];
  }
  // Makes sure the widths above were those of the full number, written in plain digits, and not of
  // a shortened or older value.
  EXPECT_EQ(view->propertyValueTexts[0]->text(), std::to_string(largest[0]));
  Object::Destroy(root);
  StepFrames(1);
}

// Runs each of the five tests above once for every supported language, so a newly supported
// language is measured without a change here.
INSTANTIATE_TEST_SUITE_P(EveryLanguage, Nv1InterfaceTextFitTest,
                         ::testing::ValuesIn(Nv1LanguageSettings::SupportedLanguages()),
                         [](const ::testing::TestParamInfo<Qx_Language_Type>& info) {
                           // The directory name becomes the end of the test's name, so it has to
                           // be different for each language and made of letters, digits and
                           // underscores, as gtest requires.
                           return Nv1LanguageSettings::GetLanguageDirectory(info.param);
                         });

}  // namespace
}  // namespace nv1::game
