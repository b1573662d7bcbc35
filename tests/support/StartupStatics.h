/*
 * Gives one call that puts many classes' process-wide state back, each through a static function
 * of its own class, so no instance is needed and nothing is returned. The function keeps no state
 * itself; what gets cleared is decided inside the classes it names. Engine and PackageManager are
 * not among them, so a test that used those resets them separately, as RealTemplate does. A class
 * that gains start-up statics is covered only once it has its own line here.
 */
#pragma once
// Every static the game's start-up sets, back to its start state, so a test can run start-up
// (or part of it) again in the same process.
#include "engine/core/StoredSettings.h"
#include "src/data/MusicManager.h"
#include "src/app/Nv1LanguageFontService.h"
#include "src/app/Nv1LanguageSettings.h"
#include "src/app/QxDefine.h"
#include "src/app/QxUtility.h"
#include "src/startup/MainController.h"
#include "src/battle/Nv1BattleTargetingSettings.h"
#include "src/city/Nv1CityScreenRegistry.h"
#include "src/data/Nv1DataFile.h"
#include "src/data/Nv1SaveCodec.h"
#include "src/data/QxDataManager.h"
#include "src/online/QxAdManager.h"
#include "src/online/QxIapManager.h"
#include "src/online/QxIapManager_QxGame.h"
#include "src/online/QxReportManager_ForIapExchangeSuccess.h"
#include "src/online/QxInfoManager.h"
#include "src/online/QxNetworkManagerV2.h"
#include "src/online/QxSNSGameCenter.h"
#include "src/ui/CloudReview.h"

namespace nv1::testing {

inline void ResetStartupStatics() {
  using namespace nv1::game;
  MainController::ResetForTests();
  QxDefine::ResetForTests();
  // Cleared through its ordinary Configure call with a null argument, not a dedicated reset
  // function.
  QxUtility::Configure(nullptr);
  Nv1LanguageSettings::ResetForTests();
  Nv1LanguageFontService::ResetRuntimeState();
  Nv1BattleTargetingSettings::ResetForTests();
  Nv1DataFile::ResetForTests();
  QxDataManager::ResetShareDataManager();
  CloudReview::ResetForTests();
  Nv1CityScreenRegistry::ResetForTests();
  QxNetworkManagerV2::ResetForTests();
  QxInfoManager::ResetForTests();
  QxIapManager::ResetForTests();
  QxIapManager_QxGame::ResetForTests();
  QxReportManager_ForIapExchangeSuccess::ResetForTests();
  QxAdManager::ResetForTests();
  QxAd_Corvo::ResetForTests();
  QxSNSGameCenter::ResetForTests();
  StoredSettings::ResetForTests();
  MusicManager::ResetForTests();
  Nv1SaveCodec::ResetForTests();
}

}  // namespace nv1::testing
