#pragma once
// The advertising service as this machine has it: none (the default; no advert is ever ready),
// or the local advert service of our own, chosen by the setting "NV1_ADVERTS" ("none" or
// "local"). The local one's behaviour comes from settings too:
//   NV1_LOCAL_ADVERT_LOAD_SECONDS       real seconds from a load to its advert (default 1)
//   NV1_LOCAL_ADVERT_LIFETIME_SECONDS   real seconds a loaded advert stays showable (0, the
//                                       default: for ever)
//   NV1_LOCAL_ADVERT_WATCH_SECONDS      the advert panel's countdown to the reward (default 5)
//   NV1_LOCAL_ADVERT_OUTCOME            "reward" (default), "close" (the advert closes itself
//                                       half way, without the reward) or "fail" (it cannot be
//                                       shown)
//   NV1_LOCAL_ADVERT_LOADS              "succeed" (default) or "fail"
// Its adverts are shown as the full-screen panel Nv1LocalAdvertView.
#include <memory>

#include "engine/platform/LocalAdvertService.h"

namespace nv1::game {

class Nv1LocalAdvertPlatform {
 public:
  // The service the settings choose (none for "none"); an unknown choice, or a local option
  // that cannot be read, is reported by its setting's name and gives none.
  static std::shared_ptr<LocalAdvertService> CreateFromSettings();
  // Hands the chosen service to the advert network.
  static void InstallFromSettings();
};

}  // namespace nv1::game
