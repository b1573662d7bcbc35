/*
 * Fills a panel from a list of name and value pairs and closes it again on a button press. Show
 * makes the object from its template, runs Initialize on it and destroys it when that fails, so a
 * caller gets a filled view or null. Initialize joins the pairs into two text blocks, whose lines
 * face each other only while both texts break lines alike. The close callback and the closing
 * itself go through the base class.
 */
#include "src/ui/Nv1GameServiceDashboardView.h"

#include "engine/assets/Reflector.h"
#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "src/app/Nv1LanguageSettings.h"
#include "src/app/QxGameLocaleString.h"
#include "src/app/QxUtility.h"

namespace nv1::game {

void Nv1GameServiceDashboardView::Reflect(Reflector& r) {
  r.Field("panelImage", panelImage);
  r.Field("titleText", titleText);
  r.Field("namesText", namesText);
  r.Field("valuesText", valuesText);
  r.Field("closeButton", closeButton);
  r.Field("closeButtonImage", closeButtonImage);
}

bool Nv1GameServiceDashboardView::Initialize(const std::string& titleKey, const std::vector<Row>& rows,
                                             Action ownerOnClosed) {
  // Runs before the reference check, so the base class has the callback even when Initialize then
  // returns false.
  BeginInitialize(std::move(ownerOnClosed));
  if (!panelImage || !titleText || !namesText || !valuesText || !closeButton || !closeButtonImage) {
    Log::Error("[Nv1GameServiceDashboardView] prefab 引用不完整。", sceneObject());
    return false;
  }
  TrySetSprite(panelImage.get(), "info");
  TrySetSprite(closeButtonImage.get(), "bt_x");
  titleText->SetText(QxGameLocaleString::GetLocaleString(titleKey));
  std::string names, values;
  // The rows {A, 1} and {B, 2} become "A\nB" and "1\n2": the newline goes in front of an entry, so
  // none trails at the end.
  for (const auto& [name, value] : rows) {
    names += (names.empty() ? "" : "\n") + name;
    values += (values.empty() ? "" : "\n") + value;
  }
  if (rows.empty()) names = QxGameLocaleString::GetLocaleString("GAME_SERVICE_EMPTY");
  namesText->SetText(names);
  valuesText->SetText(values);
  // Read from the right in Arabic: the values stand at the left, facing their names.
  if (Nv1LanguageSettings::CurrentLanguage() == Qx_Language_Type::Arabic)
    valuesText->SetAlignment(TextAnchor::UpperLeft);
  // Removing first keeps one listener on the button when Initialize runs again.
  UnbindButtons();
  closeButton->onClick().AddListener(this, &Nv1GameServiceDashboardView::OnCloseClicked);
  return true;
}

Nv1GameServiceDashboardView* Nv1GameServiceDashboardView::Show(const std::string& titleKey,
                                                               const std::vector<Row>& rows) {
  auto prefab = QxUtility::QxLoadUiPrefab(PrefabName);
  SceneObject* object = prefab ? QxUtility::QxInstantiateUiPrefab(prefab.get(), nullptr) : nullptr;
  if (!object) return nullptr;
  auto* view = object->GetComponent<Nv1GameServiceDashboardView>();
  // Initialize logs its own failure, so only the missing component is reported here.
  if (!view || !view->Initialize(titleKey, rows)) {
    if (!view) Log::Error(std::string("[Nv1GameServiceDashboardView] ") + PrefabName + " 缺少组件。");
    Object::Destroy(object);
    return nullptr;
  }
  return view;
}

void Nv1GameServiceDashboardView::OnCloseClicked() { ClosePressed(true); }

void Nv1GameServiceDashboardView::UnbindButtons() {
  if (closeButton) closeButton->onClick().RemoveListener(this, &Nv1GameServiceDashboardView::OnCloseClicked);
}

}  // namespace nv1::game
