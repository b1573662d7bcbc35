// The tutorial pointers of the map. The pointer widget is not in the game yet, so no pointer is
// created and none is ever open; the routes already consume and close them through these.
#include "src/city/MainMenuViewController.h"

namespace nv1::game {

void MainMenuViewController::RefreshPrimaryTutorialPointer() {}
void MainMenuViewController::RefreshResourceNoticePointers() {}
void MainMenuViewController::RefreshFameTutorialHint() {}
void MainMenuViewController::ClosePointerView(Ref<Nv1PointerTipsView>& pointer) { pointer.reset(); }
void MainMenuViewController::CloseAllPointerViews() {}
void MainMenuViewController::ConsumeShopNoticePointer() {}
void MainMenuViewController::ConsumeTrainingNoticePointer() {}
Nv1PointerTipsView* MainMenuViewController::MainTutorialPointerView() const { return nullptr; }
Nv1PointerTipsView* MainMenuViewController::FameTutorialPointerView() const { return nullptr; }
Nv1PointerTipsView* MainMenuViewController::TrainingNoticePointerView() const { return nullptr; }
Nv1PointerTipsView* MainMenuViewController::ShopNoticePointerView() const { return nullptr; }
bool MainMenuViewController::TryGetCrossingMenuPointerPosition(Nv1CrossingMenuButton, Vector2&) const { return false; }
Nv1PointerTipsView* MainMenuViewController::CreateCrossingMenuPointer(Nv1CrossingMenuButton, const std::string&) {
  return nullptr;
}

}  // namespace nv1::game
