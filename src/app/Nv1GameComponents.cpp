/*
 * Enters four component types, three from the app and one from the network code, into
 * ComponentRegistry in a single call that keeps no state of its own.
 */
#include "src/app/Nv1GameComponents.h"

#include "engine/assets/ComponentRegistry.h"
#include "src/app/MainController.h"
#include "src/app/Nv1ArabicTextAdapter.h"
#include "src/app/Nv1StartupView.h"
#include "src/online/QxNetworkManagerV2.h"

namespace nv1::game {

void Nv1GameComponents::Register() {
  ComponentRegistry::Register<MainController>();
  ComponentRegistry::Register<Nv1StartupView>();
  ComponentRegistry::Register<Nv1ArabicTextAdapter>();
  ComponentRegistry::Register<QxNetworkManagerHelperV2>();
}

}  // namespace nv1::game
