/*
 * Prepares the game for its first scene: keys, component types, built-in scenes, then a check that
 * the start-up scene is among them.
 */
#include "src/startup/Nv1GameModules.h"

#include <string>

#include "engine/assets/TemplateScenes.h"
#include "engine/core/Errors.h"
#include "engine/core/SceneManager.h"
#include "src/startup/Nv1GameComponents.h"
#include "src/startup/Nv1StartupKeys.h"

namespace nv1::game {

void Nv1GameModules::Install(const std::filesystem::path& packageFolder) {
  // Comes first, so that a missing key throws before any type or scene is registered.
  Nv1StartupKeys::Require();
  Nv1GameComponents::Register();
  TemplateScenes::RegisterBuiltinScenes();
  if (!SceneManager::IsRegistered(kStartupScene))
    throw InvalidDataError("the package in " + packageFolder.string() + " has no start-up scene \"" +
                           kStartupScene + "\"");
}

}  // namespace nv1::game
