/*
 * Fills the component registry with the game's component types, from the root controller and the
 * splash through the shared animation and dialog pieces to the city and battle screens. It is one
 * straight run of calls with no branch, no state of its own and no result looked at. Six city
 * controllers also get a RegisterCityScreen call right after their own type is registered.
 * Nv1GameModules::Install runs it after the keys are in place and before the package's built-in
 * scenes are registered, so the types are known by then.
 */
#include "src/startup/Nv1GameComponents.h"

#include "engine/assets/ComponentRegistry.h"
#include "src/anim/Nv1FlashStateInfo.h"
#include "src/anim/Nv1FlashTimelineEventState.h"
#include "src/anim/Nv1FlashTimelineStopController.h"
#include "src/anim/Nv1FlashViewportFit.h"
#include "src/anim/Nv1FlashRenderTexturePresenter.h"
#include "src/anim/QxActorFlashGo.h"
#include "src/anim/QxFlashNodeState.h"
#include "src/startup/MainController.h"
#include "src/app/Nv1ArabicTextAdapter.h"
#include "src/startup/Nv1RunFailureView.h"
#include "src/startup/Nv1StartupView.h"
#include "src/battle_ui/GameViewController.h"
#include "src/battle/Nv1FlashActorDemo.h"
#include "src/battle/Nv1BattleHpBarView.h"
#include "src/battle_ui/Nv1BattleHudController.h"
#include "src/battle_ui/Nv1BattleLoadingViewController.h"
#include "src/city/MainMenuViewController.h"
#include "src/city/Nv1CrossingMenuView.h"
#include "src/city/Nv1BankProductItemView.h"
#include "src/city/Nv1BankViewController.h"
#include "src/city/Nv1FameItemView.h"
#include "src/city/Nv1FamePropertyEntryView.h"
#include "src/city/Nv1FameUnlockPopupController.h"
#include "src/city/Nv1FameViewController.h"
#include "src/city/Nv1GangHeroButtonView.h"
#include "src/city/Nv1GangItemSlotView.h"
#include "src/city/Nv1GangItemTipView.h"
#include "src/city/Nv1GangRoleChooseView.h"
#include "src/city/Nv1GangRolePropertiesView.h"
#include "src/city/Nv1GangRoleView.h"
#include "src/city/Nv1GangUpgradeItemView.h"
#include "src/city/Nv1GangViewController.h"
#include "src/city/Nv1GangWarehouseView.h"
#include "src/city/Nv1ShopHeroRowView.h"
#include "src/city/Nv1ShopItemComparisonView.h"
#include "src/city/Nv1ShopItemSlotView.h"
#include "src/city/Nv1ShopViewController.h"
#include "src/city/Nv1StageTipsViewController.h"
#include "src/city/Nv1TalentDetailsView.h"
#include "src/city/Nv1TalentPointView.h"
#include "src/city/Nv1TalentViewController.h"
#include "src/city/Nv1MainMenuRewardedAdView.h"
#include "src/city/Nv1TitleLanguageButtonView.h"
#include "src/battle_ui/Nv1BattleSkillButtonView.h"
#include "src/battle_ui/Nv1ArenaViewController.h"
#include "src/battle_ui/Nv1BattlePauseViewController.h"
#include "src/ui/Nv1BattleTrophyViewController.h"
#include "src/battle_ui/Nv1NewHeroJoinViewController.h"
#include "src/battle_ui/Nv1BattleWinViewController.h"
#include "src/battle_ui/Nv1BattleFailedViewController.h"
#include "src/online/QxNetworkManagerV2.h"
#include "src/ui/Nv1CreditsViewController.h"
#include "src/ui/Nv1DialogView.h"
#include "src/ui/Nv1GameServiceDashboardView.h"
#include "src/ui/Nv1LocalAdvertView.h"
#include "src/ui/Nv1AutoDismissTipView.h"
#include "src/city/Nv1DebugMenuViewController.h"
#include "src/ui/Nv1PointerTipsView.h"
#include "src/ui/Nv1LanguageSelectionView.h"
#include "src/ui/Nv1MainMenuModalBackgroundLayout.h"
#include "src/ui/Nv1PopAnimationView.h"
#include "src/ui/Nv1RateViewController.h"
#include "src/ui/Nv1ReadyMessagePopupController.h"
#include "src/ui/Nv1RefundRewardPopupController.h"
#include "src/ui/Nv1SocialViewController.h"
#include "src/ui/Nv1ZoomAnimationView.h"
#include "src/ui/Nv1CameraAdapter.h"
#include "src/ui/Nv1SafeAreaBackdropController.h"
#include "src/ui/Nv1SafeAreaProjectionLayer.h"

namespace nv1::game {

// Adding a component that a template or scene holds takes two edits in this file: its header among
// the includes and one line here. The list is kept by hand, and nothing in this method notices a
// type that was left out.
void Nv1GameComponents::Register() {
  // MainController holds references to the next two types, the splash and the optional failure
  // cover, and both live under its own object, so the three belong together.
  ComponentRegistry::Register<MainController>();
  ComponentRegistry::Register<Nv1StartupView>();
  ComponentRegistry::Register<Nv1RunFailureView>();
  ComponentRegistry::Register<Nv1ArabicTextAdapter>();
  // Three types in this list have no include of their own name: this one, QxActorFlashGoMonitor
  // and Nv1LanguageOptionView. They come in through other headers above, so check these lines
  // before dropping an include that looks unused.
  ComponentRegistry::Register<QxNetworkManagerHelperV2>();
  // Seven lines from here cover the types of src/anim. Nv1FlashActorDemo, at the end of the list,
  // has a similar name but comes from src/battle.
  ComponentRegistry::Register<QxFlashNodeState>();
  ComponentRegistry::Register<Nv1FlashTimelineEventState>();
  ComponentRegistry::Register<Nv1FlashTimelineStopController>();
  ComponentRegistry::Register<Nv1FlashStateInfo>();
  ComponentRegistry::Register<Nv1FlashViewportFit>();
  ComponentRegistry::Register<QxActorFlashGoMonitor>();
  ComponentRegistry::Register<Nv1FlashRenderTexturePresenter>();
  ComponentRegistry::Register<Nv1DialogView>();
  ComponentRegistry::Register<Nv1PointerTipsView>();
  ComponentRegistry::Register<Nv1MainMenuModalBackgroundLayout>();
  ComponentRegistry::Register<Nv1PopAnimationView>();
  ComponentRegistry::Register<Nv1RateViewController>();
  ComponentRegistry::Register<Nv1ReadyMessagePopupController>();
  ComponentRegistry::Register<Nv1GameServiceDashboardView>();
  ComponentRegistry::Register<Nv1LocalAdvertView>();
  ComponentRegistry::Register<Nv1AutoDismissTipView>();
  ComponentRegistry::Register<Nv1DebugMenuViewController>();
  ComponentRegistry::Register<Nv1RefundRewardPopupController>();
  ComponentRegistry::Register<Nv1SocialViewController>();
  ComponentRegistry::Register<Nv1CreditsViewController>();
  ComponentRegistry::Register<Nv1ZoomAnimationView>();
  ComponentRegistry::Register<Nv1SafeAreaProjectionLayer>();
  ComponentRegistry::Register<Nv1SafeAreaBackdropController>();
  ComponentRegistry::Register<Nv1CameraAdapter>();
  ComponentRegistry::Register<Nv1LanguageOptionView>();
  ComponentRegistry::Register<Nv1LanguageSelectionView>();
  ComponentRegistry::Register<Nv1TitleLanguageButtonView>();
  // From here the city types run screen by screen, with the parts of a screen ahead of its
  // controller: the gang slots, buttons and role views first, Nv1GangViewController last.
  ComponentRegistry::Register<Nv1CrossingMenuView>();
  ComponentRegistry::Register<Nv1GangItemSlotView>();
  ComponentRegistry::Register<Nv1GangItemTipView>();
  ComponentRegistry::Register<Nv1GangUpgradeItemView>();
  ComponentRegistry::Register<Nv1GangHeroButtonView>();
  ComponentRegistry::Register<Nv1GangRoleChooseView>();
  ComponentRegistry::Register<Nv1GangRoleView>();
  ComponentRegistry::Register<Nv1GangRolePropertiesView>();
  ComponentRegistry::Register<Nv1GangWarehouseView>();
  ComponentRegistry::Register<Nv1GangViewController>();
  // This is a static method of the screen class, called without an instance, so no controller
  // object has to exist yet. The bank, fame, fame unlock, shop and talent controllers below repeat
  // the same pair of lines; a new screen of this kind needs both.
  Nv1GangViewController::RegisterCityScreen();
  ComponentRegistry::Register<Nv1BankProductItemView>();
  ComponentRegistry::Register<Nv1BankViewController>();
  Nv1BankViewController::RegisterCityScreen();
  ComponentRegistry::Register<Nv1FamePropertyEntryView>();
  ComponentRegistry::Register<Nv1FameItemView>();
  ComponentRegistry::Register<Nv1FameViewController>();
  Nv1FameViewController::RegisterCityScreen();
  ComponentRegistry::Register<Nv1FameUnlockPopupController>();
  // The unlock popup is a class apart from the fame screen and makes its own RegisterCityScreen
  // call; the one above does not cover it.
  Nv1FameUnlockPopupController::RegisterCityScreen();
  ComponentRegistry::Register<Nv1ShopItemSlotView>();
  ComponentRegistry::Register<Nv1ShopItemComparisonView>();
  ComponentRegistry::Register<Nv1ShopHeroRowView>();
  ComponentRegistry::Register<Nv1ShopViewController>();
  Nv1ShopViewController::RegisterCityScreen();
  ComponentRegistry::Register<Nv1TalentPointView>();
  ComponentRegistry::Register<Nv1TalentDetailsView>();
  ComponentRegistry::Register<Nv1TalentViewController>();
  Nv1TalentViewController::RegisterCityScreen();
  // The next three types, MainMenuViewController among them, get the registry call alone.
  ComponentRegistry::Register<Nv1StageTipsViewController>();
  ComponentRegistry::Register<Nv1MainMenuRewardedAdView>();
  ComponentRegistry::Register<MainMenuViewController>();
  // The battle types start here. Nv1BattleTrophyViewController is listed with them although its
  // header is in src/ui.
  ComponentRegistry::Register<Nv1BattleHpBarView>();
  ComponentRegistry::Register<Nv1BattleSkillButtonView>();
  ComponentRegistry::Register<Nv1BattleWinViewController>();
  ComponentRegistry::Register<Nv1BattlePauseViewController>();
  ComponentRegistry::Register<Nv1BattleTrophyViewController>();
  ComponentRegistry::Register<Nv1ArenaViewController>();
  ComponentRegistry::Register<Nv1NewHeroJoinViewController>();
  ComponentRegistry::Register<Nv1BattleFailedViewController>();
  ComponentRegistry::Register<Nv1BattleHudController>();
  ComponentRegistry::Register<Nv1BattleLoadingViewController>();
  ComponentRegistry::Register<GameViewController>();
  // Registered whatever the developer setting NV1_FLASH_ACTOR_DEMO says: the setting decides which
  // scene start-up opens, and that happens after this list has run.
  ComponentRegistry::Register<Nv1FlashActorDemo>();
}

}  // namespace nv1::game
