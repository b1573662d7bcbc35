// The developer menu on the map: with the setting NV1_DEBUG_MENU=1 the live map shows the
// "Debug" button, which opens the menu over the map; its rate previews show the real rate popup.
#include "src/city/MainMenuViewController.h"

#include "engine/assets/PackageSettings.h"
#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "src/app/Nv1LanguageFontService.h"
#include "src/app/QxUtility.h"
#include "src/city/Nv1DebugMenuViewController.h"
#include "src/ui/CloudReview.h"
#include "src/ui/Nv1RateViewController.h"
#include "src/ui/Nv1SafeAreaProjectionLayer.h"

namespace nv1::game {
namespace {
constexpr const char* kTag = "[MainMenuViewController] ";
}  // namespace

// The setting is read again on each call, and only the exact text "1" turns the menu on: an unset
// value falls back to "0", and a value such as "true" also leaves it off.
bool MainMenuViewController::IsDebugMenuEnabled() { return PackageSettings::GetString(DebugMenuSetting, "0") == "1"; }

void MainMenuViewController::BindDebugMenuButton() {
  SceneObject* found = DesignLayer() ? DesignLayer()->Find("DebugMenuButton") : nullptr;
  auto* button = found ? found->GetComponent<Button>() : nullptr;
  // Hidden before the setting is tested, so the early return below cannot leave the prefab's
  // button showing when the menu is off.
  if (found) found->SetActive(false);
  if (!IsDebugMenuEnabled()) return;
  if (!button) {
    Log::Error(std::string(kTag) + "Nv1MainMenuHud prefab 缺少 DebugMenuButton，开发者菜单无法打开。", sceneObject());
    return;
  }
  // Set only when the menu is enabled and the button exists, so a filled reference means the
  // listener is being added, which is what UnbindDebugMenuButton tests before removing it.
  debugMenuButton = Ref<Button>(button);
  // Its word is the menu's own, drawn like the menu in the Chinese font (which has Latin letters).
  if (Text* label = found->GetComponentInChildren<Text>(true))
    Nv1LanguageFontService::ApplyLanguageFont(label, Qx_Language_Type::ChineseSimplified);
  button->onClick().AddListener(this, &MainMenuViewController::ShowDebugMenu);
}

// Also works when binding stopped early: each reference is tested first. An open menu is closed
// here too, because its callbacks hold a plain pointer to this component.
void MainMenuViewController::UnbindDebugMenuButton() {
  if (debugMenuButton) debugMenuButton->onClick().RemoveListener(this, &MainMenuViewController::ShowDebugMenu);
  debugMenuButton.reset();
  if (activeDebugMenu) activeDebugMenu->CloseForModalTransition();
}

void MainMenuViewController::ShowDebugMenu() {
  // One menu at a time, and none over another popup or full-screen screen; the click is then
  // dropped, not queued.
  if (activeDebugMenu || HasMainMenuModal() || HasPresentedViewController()) return;
  std::shared_ptr<Template> prefab = QxUtility::QxLoadUiPrefab(Nv1DebugMenuViewController::PrefabName);
  if (!prefab) {
    Log::Error(std::string(kTag) + "无法加载 Nv1DebugMenuView prefab。", sceneObject());
    return;
  }
  SceneObject* created = QxUtility::QxInstantiateUiPrefab(prefab.get(), DesignLayer(), false);
  if (!created) return;
  auto* menu = created->GetComponent<Nv1DebugMenuViewController>();
  // The null test comes first, so Initialize runs only on a real controller. The two previews
  // differ only in the flag: false for the first, true for the three-button form.
  if (!menu || !menu->Initialize([this] { HandleDebugMenuClosed(); }, [this] { return TryShowRatePreview(false); },
                                 [this] { return TryShowRatePreview(true); })) {
    if (!menu) Log::Error(std::string(kTag) + "Nv1DebugMenuView prefab 缺少 Nv1DebugMenuViewController。", sceneObject());
    Object::Destroy(created);  // never counted as open
    return;
  }
  activeDebugMenu = Ref<Nv1DebugMenuViewController>(menu);
}

void MainMenuViewController::HandleDebugMenuClosed() { activeDebugMenu.reset(); }

bool MainMenuViewController::TryShowRatePreview(bool threeButtons) {
  // The projection layer is dereferenced just below, so a missing one refuses the preview, as does
  // a rate popup already open.
  if (activeRateView || !safeAreaProjectionLayer) return false;
  Nv1RateViewController* view = CloudReview::Preview(DesignLayer(), safeAreaProjectionLayer->rectTransform(),
                                                     threeButtons, [this] { HandleRateViewClosed(); });
  // A null result leaves the reference empty, so a failed preview does not block the next try.
  activeRateView = Ref<Nv1RateViewController>(view);
  return view != nullptr;
}

}  // namespace nv1::game
