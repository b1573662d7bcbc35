#pragma once
// Interface texts by key, in the display language.
//
// Each language has one text table, "Assets/QxRes/GameData/<folder code>/Localizable.strings.bytes"
// in the package: UTF-8 lines of `"KEY" = "text";` (see ParseStrings for the grammar). The table
// of Nv1DataFile's current folder code loads at the first lookup, with the English table beside
// it as the fallback, and both stay for the process; they load again only when that code changes.
//
// A key without a text gives the English text, or else the key itself. The languages that must
// ship every text themselves (Nv1LanguageSettings::RequiresExactLocalizationResources) never fall
// back: a missing table, a table of the wrong size or a missing key is logged as an error there,
// and the key is shown. Nothing here raises for bad data.
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace nv1::game {

class QxGameLocaleString {
 public:
  // Key text to text; looked up with string views.
  using StringTable = std::map<std::string, std::string, std::less<>>;

  // Every table of a language that must ship its own texts holds exactly this many keys (nv1-pack
  // holds the English table to it, so a text added to every language raises it here).
  static constexpr int ExpectedExactLanguageKeyCount = 168;
  // Street names are this prefix followed by the street id in decimal digits.
  static constexpr std::string_view STREET_NAME_KEY_PREFIX = "STREET_NAME_";
  static constexpr std::string_view TableAssetDirectory = "Assets/QxRes/GameData";
  static constexpr std::string_view TableAssetName = "Localizable.strings.bytes";

  // The text of the key in the current language (an empty text counts as a text).
  static std::string GetLocaleString(std::string_view key);
  // The text with its number filled in: "%d" and "%i" become the value, "%%" becomes "%". A text
  // without a placeholder comes back as it is ("%%" included); an empty text gives the bare number.
  // Besides "{0}" (the value), "{{" and "}}" (single braces), braces that do not form that format
  // are left as they are rather than refused.
  static std::string FormatLocaleInteger(std::string_view key, int value);
  static std::string GetStreetName(int streetId);

  // Loads the current language's tables unless they are the cached ones. Before the asset service
  // is ready nothing is loaded or cached: lookups then give the keys, and the tables load at the
  // first lookup after it is ready.
  static void EnsureLoaded();
  // The table of a folder code, read through the asset service; empty when it is missing.
  static std::shared_ptr<const StringTable> LoadStringsForLanguage(std::string_view code);
  // Reads the table of every language the package lists one for: one that does not load is
  // damage, and this throws naming its file (start-up stops there, rather than a screen showing
  // keys for every text, now or after the player picks that language).
  static void CheckStringTables();
  // One entry per line: a key, "=", a value, ";", with optional white space between and around;
  // empty lines, "{", "}" and lines starting with "//" are skipped, lines of any other shape are
  // ignored, and a key that comes again replaces the earlier value. A byte-order mark before the
  // first line is not part of it.
  //  - key: "quoted" (one or more characters, used exactly as written) or bare (ASCII letters,
  //    digits and underscores);
  //  - value: "quoted" (up to the last quote before the final ";", so it may hold quotes and
  //    semicolons) or bare (no ";", trimmed); empty is allowed;
  //  - escapes in values, in this order: \uXXXX (a UTF-16 unit; a pair of escaped surrogate halves
  //    joins into one character, a lone half becomes U+FFFD), then \n, \t and \". Nothing else:
  //    a doubled backslash stays doubled.
  static StringTable ParseStrings(std::string_view text);

  // Every occurrence of `from`, left to right and without overlaps, replaced by `to` (the way
  // placeholders and escapes are replaced).
  static std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);

  // The folder code of the cached tables; empty while none are cached.
  static const std::string& CachedLanguage();
  // Forgets the cached tables.
  static void ResetForTests();

  // Key constants: each holds its own name.
#define QX_LOCALE_KEY(name) static constexpr std::string_view name = #name;
  QX_LOCALE_KEY(RPV_HP)
  QX_LOCALE_KEY(RPV_AP)
  QX_LOCALE_KEY(RPV_DP)
  QX_LOCALE_KEY(RPV_CRI)
  QX_LOCALE_KEY(RCV_TIP_STR)
  QX_LOCALE_KEY(RV_JOIN_STATE)
  QX_LOCALE_KEY(RV_SECEDE_STATE)
  QX_LOCALE_KEY(CV_NO_ENOUGH_MONEY_VIEW_TITLE)
  QX_LOCALE_KEY(CV_NO_ENOUGH_TITLE_VIEW_YOU_NNED)
  QX_LOCALE_KEY(CV_NO_ENOUGH_TITLE_VIEW_DETAILS)
  QX_LOCALE_KEY(CV_STORAGE_FULL_VIEW_TITLE)
  QX_LOCALE_KEY(CV_STORAGE_FULL_VIEW_DETAILS)
  QX_LOCALE_KEY(CV_BUYORSELL_VIEW_BUY)
  QX_LOCALE_KEY(CV_BUYORSELL_VIEW_COST)
  QX_LOCALE_KEY(CV_BUYORSELL_VIEW_TO_BUY)
  QX_LOCALE_KEY(CV_BUYORSELL_VIEW_SELL)
  QX_LOCALE_KEY(CV_BUYORSELL_VIEW_SELL_FOR)
  QX_LOCALE_KEY(CV_NO_ENOUGH_PWR_VIEW_TITLE)
  QX_LOCALE_KEY(CV_NO_ENOUGH_PWR_VIEW_TITLE_YOU_NEED)
  QX_LOCALE_KEY(CV_NO_ENOUGH_PWR_VIEW_TITLE_DETAILS)
  QX_LOCALE_KEY(LOAD_IAP_FAILURE_TIPS)
  QX_LOCALE_KEY(IAP_NOT_IMPLEMENTED_TIPS)
  QX_LOCALE_KEY(STR_TIPS)
  QX_LOCALE_KEY(STR_IAP_SUCCESS)
  QX_LOCALE_KEY(ATFV_TITLE)
  QX_LOCALE_KEY(ATFV_OK)
  QX_LOCALE_KEY(SOCIAL_EMAIL)
  QX_LOCALE_KEY(SOCIAL_LEADERBOARD)
  QX_LOCALE_KEY(SOCIAL_ACHIEVEMENTS)
  QX_LOCALE_KEY(SOCIAL_CREDITS)
  QX_LOCALE_KEY(SOCIAL_TITLE)
  QX_LOCALE_KEY(CREDITS_CONTACT_US)
  QX_LOCALE_KEY(STR_TIPS_CANT_SEND_MAIL)
  QX_LOCALE_KEY(GVC_TIP_AT_LEAST_1_DETAILS)
  QX_LOCALE_KEY(GVC_TIP_MORE_THAN_3_DETAILS)
  QX_LOCALE_KEY(CROSSING_VIEW_AREA)
  QX_LOCALE_KEY(TAP_ANY_WHERE_TO_START)
  QX_LOCALE_KEY(BWV_BATTLE_TIME)
  QX_LOCALE_KEY(BWV_TEAM_HURT)
  QX_LOCALE_KEY(BWV_TOTAL_RESULT)
  QX_LOCALE_KEY(BTV_TROPHY_TITLE)
  QX_LOCALE_KEY(STR_REWARDED_AD_GET_ITEM_TITLE)
  QX_LOCALE_KEY(STR_NEW_STREET)
  QX_LOCALE_KEY(ABOUT_VIEW_GAME_DESIGN)
  QX_LOCALE_KEY(ABOUT_VIEW_ART)
  QX_LOCALE_KEY(ABOUT_VIEW_ENGINEERING)
  QX_LOCALE_KEY(ABOUT_VIEW_MUSIC)
  QX_LOCALE_KEY(ABOUT_VIEW_SPECIAL)
  QX_LOCALE_KEY(ABOUT_VIEW_WECHAT)
  QX_LOCALE_KEY(MMV_TIP_WAREHOUSE_FULL_TITLE)
  QX_LOCALE_KEY(MMV_TIP_WAREHOUSE_FULL_DETAILS)
  QX_LOCALE_KEY(COST_STR)
  QX_LOCALE_KEY(TIP_UN_IDENTIFY)
  QX_LOCALE_KEY(TIP_UN_IDENTIFY_UN_USE)
  QX_LOCALE_KEY(TIP_IDENTIFY_TITLE)
  QX_LOCALE_KEY(TIP_IDENTIFY_TITLE_DETAILS)
  QX_LOCALE_KEY(TIP_SELECT_BLOCK)
  QX_LOCALE_KEY(TIP_BRIBE_TITLE)
  QX_LOCALE_KEY(TIP_BRIBE_DETAILS)
  QX_LOCALE_KEY(TV_STAGE)
  QX_LOCALE_KEY(ITEM_BUFFER_RECOVER_DETAILS)
  QX_LOCALE_KEY(ITEM_BUFFER_ATK_FAR_DEF_DETAILS)
  QX_LOCALE_KEY(ITEM_BUFFER_COOLDOWN_DETAILS)
  QX_LOCALE_KEY(ITEM_BUFFER_REBORN_DETAILS)
  QX_LOCALE_KEY(ITEM_BUFFER_ADD_AP_DETAILS)
  QX_LOCALE_KEY(NEW_HERO_JOIN_GANG)
  QX_LOCALE_KEY(NEW_HERO_JOIN_GANG_DETAILS)
  QX_LOCALE_KEY(EXTRA)
  QX_LOCALE_KEY(TIP_4_HERO_TO_BATTLE)
  QX_LOCALE_KEY(ARENA_VIEW_ENEMY_KILLED)
  QX_LOCALE_KEY(ARENA_VIEW_PROGRESS)
  QX_LOCALE_KEY(INIT_TALENT_TIP)
  QX_LOCALE_KEY(MONEY_STR)
  QX_LOCALE_KEY(PWR_STR)
  QX_LOCALE_KEY(REFUND_TIPS)
  QX_LOCALE_KEY(STR_HAVE_A_NICE_DAY)
  QX_LOCALE_KEY(SHOPPING_VC_EXTRA)
  QX_LOCALE_KEY(SHOPPING_VC_BEST_DEAL)
  QX_LOCALE_KEY(SHOPPING_VC_GREAT_DEAL)
  QX_LOCALE_KEY(SHOPPING_VC_FIRST_PURCHASE_DOUBLE)
  QX_LOCALE_KEY(TOO_STRONG_TITLE)
  QX_LOCALE_KEY(TOO_STRONG_DETAILS)
  QX_LOCALE_KEY(RECORD_STR)
  QX_LOCALE_KEY(PROGRESS_STR)
  QX_LOCALE_KEY(GAME_NAME)
  QX_LOCALE_KEY(DEV_BY)
  QX_LOCALE_KEY(MONEY_LIMIT)
  QX_LOCALE_KEY(CP_LIMIT)
  QX_LOCALE_KEY(STR_MONEY_REACH_TOP)
  QX_LOCALE_KEY(STR_CP_REACH_TOP)
  QX_LOCALE_KEY(RATE_STR)
  QX_LOCALE_KEY(RATE_TITLE)
  QX_LOCALE_KEY(TIP_GET_FAME_TITLE)
  QX_LOCALE_KEY(TIP_GET_FAME_DETAILS)
  QX_LOCALE_KEY(STR_TUTORIAL_FAME_DID_SELECT_FAME)
  QX_LOCALE_KEY(STR_TUTORIAL_FAME_TO_ACH)
  QX_LOCALE_KEY(STR_TUTORIAL_FAME_TO_CHECK_FAME)
  QX_LOCALE_KEY(TEACH_START_BUTTON)
  QX_LOCALE_KEY(TEACH_THIS_IS_BOXER)
  QX_LOCALE_KEY(TEACH_THIS_IS_ENEMY)
  QX_LOCALE_KEY(TEACH_TARGET_ENEMY)
  QX_LOCALE_KEY(TEACH_BOXER_USE_SKILL)
  QX_LOCALE_KEY(TEACH_BOXER_HP_DOWN)
  QX_LOCALE_KEY(TEACH_BARMAID_CANT_FIGHT)
  QX_LOCALE_KEY(TEACH_TARGET_BOXER)
  QX_LOCALE_KEY(TEACH_HEAL_THE_BOXER)
  QX_LOCALE_KEY(TEACH_PROTECT_BARMAID)
  QX_LOCALE_KEY(TEACH_BARMAIN_HEAL_HERSELF)
  QX_LOCALE_KEY(TEACH_END)
  QX_LOCALE_KEY(TEACH_GANG_BUTTON)
  QX_LOCALE_KEY(NOTICE_TO_TP)
  QX_LOCALE_KEY(NOTICE_TO_SHOP)
  QX_LOCALE_KEY(TEACH_DROG_TO_BOXER)
  QX_LOCALE_KEY(TEACH_CHOOSE_BARMAID)
  QX_LOCALE_KEY(TEACH_TRAIN_BARMAID)
  QX_LOCALE_KEY(TEACH_USER_PWR)
  QX_LOCALE_KEY(TEACH_LEARN_SKILL)
  QX_LOCALE_KEY(TEACH_CONFIRM_LEARN_SKILL)
  QX_LOCALE_KEY(TEACH_NEXT_BATTLE)
  QX_LOCALE_KEY(STR_NEW_SKILL_STAGE)
  QX_LOCALE_KEY(STR_TAPJOY_GET_PWR)
  QX_LOCALE_KEY(RATE_TITLE_STR)
  QX_LOCALE_KEY(RATE_DETAILS_STR)
  QX_LOCALE_KEY(RATE_NOW_STR)
  QX_LOCALE_KEY(RATE_LATER_STR)
  QX_LOCALE_KEY(RATE_DONT_STR)
  QX_LOCALE_KEY(AV_ALL_STR)
  QX_LOCALE_KEY(AV_ENEMY_STR)
  QX_LOCALE_KEY(AV_DOG_STR)
  QX_LOCALE_KEY(BATTLE_VIEW_FAILED_TIPS_1)
  QX_LOCALE_KEY(BATTLE_VIEW_FAILED_TIPS_2)
  QX_LOCALE_KEY(BATTLE_VIEW_FAILED_TIPS_3)
  QX_LOCALE_KEY(BATTLE_SETTINGS)
  QX_LOCALE_KEY(BATTLE_TARGETING_MELEE)
  QX_LOCALE_KEY(BATTLE_SMART_HEALING)
  QX_LOCALE_KEY(BATTLE_DETECTION_NONE)
  QX_LOCALE_KEY(BATTLE_DETECTION_SMALL)
  QX_LOCALE_KEY(BATTLE_DETECTION_FULL_SCREEN)
  QX_LOCALE_KEY(QXUI_CHANGE_LANGUAGE_TITLE)
  QX_LOCALE_KEY(QXUI_CHANGE_LANGUAGE_CHANGE)
  QX_LOCALE_KEY(QXUI_CHANGE_LANGUAGE_TIPS)
  QX_LOCALE_KEY(QXUI_HOME_PROMOTION_TIPS)
  // The credits' names.
  QX_LOCALE_KEY(ABOUT_VIEW_LINA_HARTWELL)
  QX_LOCALE_KEY(ABOUT_VIEW_TOMAS_RIBEIRO)
  QX_LOCALE_KEY(ABOUT_VIEW_YUKI_ASANO)
  QX_LOCALE_KEY(ABOUT_VIEW_OMAR_HADDAD)
  QX_LOCALE_KEY(ABOUT_VIEW_GRETA_LUND)
  QX_LOCALE_KEY(ABOUT_VIEW_PAVEL_NOVAK)
  QX_LOCALE_KEY(ABOUT_VIEW_SOFIA_MARIN)
  QX_LOCALE_KEY(ABOUT_VIEW_KENJI_MORI)
  QX_LOCALE_KEY(ABOUT_VIEW_AMARA_OBI)
  QX_LOCALE_KEY(ABOUT_VIEW_FELIX_BRANDT)
  QX_LOCALE_KEY(ABOUT_VIEW_NADIA_SOREN)
  QX_LOCALE_KEY(ABOUT_VIEW_IVO_CARDOSO)
  // The day word of durations ("3d 04:00:00").
  QX_LOCALE_KEY(COMMON_DAY)
#undef QX_LOCALE_KEY
};

}  // namespace nv1::game
