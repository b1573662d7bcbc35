/*
 * Holds the sprite name lists and answers whether a name is in the exact set of a language code.
 * At the first query with a non-empty name the lists are copied into four sets, which serve every
 * later query. A name changed in a list therefore reaches the answers only through those sets. The
 * flash text names stay apart and enter none of them.
 */
#include "src/app/Nv1LocalizedImageContract.h"

#include <set>

namespace nv1::game {
namespace {

using NameSet = std::set<std::string, std::less<>>;

// Copies the names, and one that occurs in several lists is kept once. The std::less<> in NameSet
// lets contains take a string_view without building a string.
NameSet SetOf(std::initializer_list<const Nv1LocalizedImageContract::NameList*> lists) {
  NameSet set;
  for (const auto* list : lists) set.insert(list->begin(), list->end());
  return set;
}

// Built once, at first use; never changed afterwards.
struct ExactSets {
  // The base common to all four languages: 46 colour names and 6 grey ones make 52. It serves "ES"
  // as it stands.
  NameSet added = SetOf({&Nv1LocalizedImageContract::LocalizedColorUiSpriteNames(),
                         &Nv1LocalizedImageContract::LocalizedDerivedGrayUiSpriteNames()});
  // The 52 shared names plus three extras make 55.
  NameSet brazilianPortuguese = SetOf({&Nv1LocalizedImageContract::LocalizedColorUiSpriteNames(),
                                       &Nv1LocalizedImageContract::LocalizedDerivedGrayUiSpriteNames(),
                                       &Nv1LocalizedImageContract::BrazilianPortugueseAdditionalColorUiSpriteNames()});
  // The 52 shared names plus "icon_new" make 53.
  NameSet indonesian = SetOf({&Nv1LocalizedImageContract::LocalizedColorUiSpriteNames(),
                              &Nv1LocalizedImageContract::LocalizedDerivedGrayUiSpriteNames(),
                              &Nv1LocalizedImageContract::IndonesianAdditionalColorUiSpriteNames()});
  NameSet arabic = SetOf({&Nv1LocalizedImageContract::LocalizedColorUiSpriteNames(),
                          &Nv1LocalizedImageContract::LocalizedDerivedGrayUiSpriteNames(),
                          &Nv1LocalizedImageContract::ArabicAdditionalColorUiSpriteNames()});
};

// Built at the first call, and C++ makes that initialisation happen once even with several
// threads. The lists are function-local statics too, so the order in which source files initialise
// does not matter.
const ExactSets& Exact() {
  static const ExactSets sets;
  return sets;
}

}  // namespace

const Nv1LocalizedImageContract::NameList& Nv1LocalizedImageContract::LocalizedColorUiSpriteNames() {
  // Queries must match these spellings letter for letter, "bt_trainning" included.
  static const NameList names = {
      "bt_back",       "bt_bank",      "bt_bankbuy",       "bt_char",      "bt_confirm",   "bt_fame",
      "bt_join",       "bt_mainmenu",  "bt_no",            "bt_ok",        "bt_restart",   "bt_resume",
      "bt_secede",     "bt_shop",      "bt_social",        "bt_trainning", "bt_trainning2", "bt_yes",
      "icon_famelist", "icon_joined",  "icon_price",       "name_1",       "name_2",       "name_3",
      "name_4",        "name_5",       "name_6",           "name_7",       "name_8",       "plate_pause_text",
      "plate_shop_3",  "plate_shop_4", "plate_shop_5",     "plate_shop_6", "result_challenge", "result_failed",
      "result_win",    "sound_1",      "sound_2",          "text_ap",      "text_cri",     "text_dmg",
      "text_dp",       "text_hp",      "text_spd",         "title_shop"};
  return names;
}

const Nv1LocalizedImageContract::NameList& Nv1LocalizedImageContract::LocalizedDerivedGrayUiSpriteNames() {
  // Each entry is a colour name from the list above with "_gray" added, such as "bt_bank_gray" for
  // "bt_bank"; a colour button without an entry here has no grey form in the exact sets.
  static const NameList names = {"bt_bank_gray",   "bt_char_gray",   "bt_fame_gray",
                                 "bt_shop_gray",   "bt_social_gray", "bt_trainning2_gray"};
  return names;
}

const Nv1LocalizedImageContract::NameList& Nv1LocalizedImageContract::BrazilianPortugueseAdditionalColorUiSpriteNames() {
  // None of these is in the shared lists, so "tj_banner" is exact for "PT" and not for "ES".
  static const NameList names = {"icon_bestdeal", "icon_greatdeal", "tj_banner"};
  return names;
}

const Nv1LocalizedImageContract::NameList& Nv1LocalizedImageContract::IndonesianAdditionalColorUiSpriteNames() {
  static const NameList names = {"icon_new"};
  return names;
}

const Nv1LocalizedImageContract::NameList& Nv1LocalizedImageContract::ArabicAdditionalColorUiSpriteNames() {
  static const NameList names = {"icon_new"};
  return names;
}

const Nv1LocalizedImageContract::NameList& Nv1LocalizedImageContract::LocalizedFlashTextSpriteNames() {
  // Kept out of ExactSets, so RequiresExactLocalizedUiSprite answers false for "loading_text"
  // whatever the code.
  static const NameList names = {"loading_text", "ui_start"};
  return names;
}

const Nv1LocalizedImageContract::NameList& Nv1LocalizedImageContract::GetAdditionalColorUiSpriteNames(std::string_view code) {
  // Static because it is returned by reference and must outlive the call. "ES" gets it too, having
  // no extras.
  static const NameList none;
  if (code == "PT") return BrazilianPortugueseAdditionalColorUiSpriteNames();
  if (code == "ID") return IndonesianAdditionalColorUiSpriteNames();
  if (code == "AR") return ArabicAdditionalColorUiSpriteNames();
  return none;
}

bool Nv1LocalizedImageContract::RequiresExactLocalizedUiSprite(std::string_view code, std::string_view spriteName) {
  if (spriteName.empty()) return false;
  const ExactSets& sets = Exact();
  // Each code has its own set: "icon_new" gives true for "ID" and "AR" but false for "ES" and
  // "PT".
  if (code == "ES") return sets.added.contains(spriteName);
  if (code == "PT") return sets.brazilianPortuguese.contains(spriteName);
  if (code == "ID") return sets.indonesian.contains(spriteName);
  if (code == "AR") return sets.arabic.contains(spriteName);
  return false;
}

}  // namespace nv1::game
