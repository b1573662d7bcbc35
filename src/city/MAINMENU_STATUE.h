#pragma once
// The state of the city screen. The values are the earlier edition's and are logged.
#include <cstdint>

namespace nv1::game {

enum class MAINMENU_STATUE : int32_t {
  MAINMENU_STATUE_SHOWING_LOGO = 0,     // the maker's logo plays
  MAINMENU_STATUE_WAITING_FOR_TAP = 1,  // title: blinking prompt, version, language and home buttons
  MAINMENU_STATUE_SHOWING_MENU = 2,     // the crossing bar slides in and the map opens
  MAINMENU_STATUE_NORMAL = 3,           // the street map is live
};

}  // namespace nv1::game
