#include "apps/nv1-pack/ui/UiImageRequirements.h"

#include "src/app/Nv1LanguageSettings.h"
#include "src/app/Nv1LocalizedImageContract.h"

namespace nv1::pack {

using game::Nv1LocalizedImageContract;

const std::vector<std::string>& UiImageRequirements::FixedNames() {
  // The shared dialog's panel, coin and combat-point icons, the popups' close and rate buttons, and
  // the tutorial pointer's bubble and pointers, the result modals' rank letters and defeat plate,
  // the street map's path lines and new-mate marker, the gang screen's backdrop, locked roster place, item
  // slot frame, focus, unidentified badge, not-for-this-hero overlay, equip arrow, previous and
  // next buttons and comparison arrows, the bank's tab icons (shown and greyed), and the fame
  // screen's crown of an opened title and tick of the worn one, and the street map's landmark
  // sheet of each of the eight districts.
  static const std::vector<std::string> names = {"info",         "icon_coin",    "icon_pow", "bt_x",     "bt_rate",
                                                 "tips_pop",     "icon_point_1", "icon_point_2", "result_s", "result_a",
                                                 "result_b",     "result_c",     "plate_gang_3", "mapline_1", "mapline_2",
                                                 "icon_addmates", "bg_gang", "icon_lock", "bg_item_slot", "icon_item_focus",
                                                 "icon_unidentified", "icon_incompatible", "icon_equip_arrow",
                                                 "bt_arrow_left", "bt_arrow_right", "icon_up", "icon_down",
                                                 "icon_bank_money_1", "icon_bank_money_2", "icon_bank_pwr_1", "icon_bank_pwr_2",
                                                 "icon_crown", "icon_tick", "map_district_1", "map_district_2",
                                                 "map_district_3", "map_district_4", "map_district_5",
                                                 "map_district_6", "map_district_7", "map_district_8"};
  return names;
}

std::vector<std::string> UiImageRequirements::RequiredNames(const std::string& folder) {
  std::vector<std::string> names;
  auto add = [&names](const std::vector<std::string>& list) { names.insert(names.end(), list.begin(), list.end()); };
  if (folder == "EN") {
    add(Nv1LocalizedImageContract::LocalizedColorUiSpriteNames());
    add(Nv1LocalizedImageContract::LocalizedDerivedGrayUiSpriteNames());
    std::set<std::string> extras;
    for (const char* code : {"PT", "ID", "AR"})
      for (const std::string& name : Nv1LocalizedImageContract::GetAdditionalColorUiSpriteNames(code)) extras.insert(name);
    names.insert(names.end(), extras.begin(), extras.end());
    add(FixedNames());
  } else if (game::Nv1LanguageSettings::RequiresExactLocalizationResources(folder)) {
    add(Nv1LocalizedImageContract::LocalizedColorUiSpriteNames());
    add(Nv1LocalizedImageContract::LocalizedDerivedGrayUiSpriteNames());
    add(Nv1LocalizedImageContract::GetAdditionalColorUiSpriteNames(folder));
  }
  return names;
}

std::vector<std::string> UiImageRequirements::Missing(const std::set<std::string, std::less<>>& packageAssets) {
  std::vector<std::string> missing;
  for (const char* folder : {"EN", "ES", "PT", "ID", "AR"})
    for (const std::string& name : RequiredNames(folder)) {
      const std::string path = std::string(kImageFolder) + folder + "/" + name + ".png";
      if (!packageAssets.count(path)) missing.push_back(path);
    }
  return missing;
}

}  // namespace nv1::pack
