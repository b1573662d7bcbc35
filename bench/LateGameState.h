#pragma once
// The demo package's repository and a late-game player state over it, for the save benchmark and
// the kill test: every hero joined with every talent learned and three items worn, a full
// warehouse and shop, every stage won at S (arenas with kill counts), every title open, twenty
// won battles per stage and a hundred purchases.
#include <memory>
#include <string>

#include "engine/assets/PackageManager.h"
#include "engine/assets/PackageSettings.h"
#include "engine/assets/TextAsset.h"
#include "src/data/QxStreet.h"
#include "src/data/GameData.h"
#include "src/data/Nv1DataCodec.h"
#include "src/data/Nv1DataFile.h"
#include "src/data/Nv1SaveCodec.h"
#include "src/data/QxDataManager.h"
#include "tests/support/PackageTables.h"

namespace nv1::game::bench {

// The package at `folder` up, its table and save keys installed, the repository filled. False
// when the package does not come up.
inline bool OpenDemoRepository(const std::string& folder) {
  PackageManager::UsePackageFolder(folder);
  AssetPackage& package = PackageManager::CreatePackage("DefaultPackage");
  auto drain = [](const AssetOperation& operation) {
    for (int i = 0; i < 10000 && !operation.IsDone(); ++i) PackageManager::Update(1.0f / 60.0f);
  };
  drain(*package.InitializeAsync(PackagePlayMode::Offline));
  auto version = package.RequestPackageVersionAsync();
  drain(*version);
  drain(*package.UpdatePackageManifestAsync(version->packageVersion()));
  if (!package.IsValid()) return false;
  testing::InstallTableKeysFromSettings();
  Nv1SaveCodec::SetKeys({PackageSettings::GetString("NV1_SAVE_ENCRYPTION_KEY", ""),
                         PackageSettings::GetString("NV1_SAVE_AUTHENTICATION_KEY", "")});
  testing::ReadTablesFromDefaultPackage();
  QxDataManager::ResetShareDataManager();
  QxDataManager::ShareDataManager()->InitAllData();
  return true;
}

inline std::shared_ptr<GameData> LateGameState() {
  const auto repository = QxDataManager::ShareDataManager();
  auto state = std::make_shared<GameData>();
  state->RestoreMoney(987654321);
  state->RestoreCP(123456789);
  state->isBuySlot = true;
  state->tutorialRecord = 7;
  state->totalBuyMoneyNum = 4500000;
  state->totalSellMoneyNum = 3200000;
  state->identifyNum = 640;
  state->iapCostCashNum = 250;
  state->totalRebornTime = 90;
  std::vector<std::shared_ptr<QxItem>> items;
  for (const auto& [id, item] : repository->itemDic) items.push_back(item);
  size_t next = 0;
  auto nextItem = [&] { return std::make_shared<QxItemInfo>(items[next++ % items.size()], true); };
  for (const auto& hero : state->heroArray) {
    hero->isJoin = hero->isInBattle = hero->isPaid = true;
    hero->totalUseSkillNum = 1500;
    for (const auto& page : hero->talentPageArray) {
      for (const auto& tp : page) tp->isLearn = true;
    }
    for (auto pos : {EQUIP_POS::EQUIP_POS_HAND, EQUIP_POS::EQUIP_POS_NECKLACE, EQUIP_POS::EQUIP_POS_RING}) {
      for (const auto& item : items) {
        if (item->equipPos == pos) {
          hero->SetItemForPos(pos, std::make_shared<QxItemInfo>(item, true));
          break;
        }
      }
    }
  }
  for (auto& slot : state->itemList) slot = nextItem();
  for (auto& slot : state->shopItemInfoList) slot = nextItem();
  for (const auto& [streetId, street] : repository->streetDic) {
    for (const auto& [stageId, stage] : street->stageDic) {
      stage->bestResult = stage->IsArena() ? static_cast<BATTLE_RESULT_LEVEL>(180) : BATTLE_RESULT_LEVEL::BATTLE_RESULT_LEVEL_S;
      if (stage->IsArena()) continue;
      for (int i = 0; i < 20; ++i) {
        auto record = std::make_shared<BattleRecord>();
        record->stageId = stage->stageId;
        record->battleHeroIdArray = {1, 2, 3, 4};
        record->time = 61.25 + i;
        state->AddBattleRecord(record);
      }
    }
  }
  for (const auto& title : repository->achievementArray) title->isOpen = true;
  state->currentAchievement = repository->achievementArray.empty() ? nullptr : repository->achievementArray.back();
  for (int i = 0; i < 100; ++i) state->AddPayRecord("com.lanternside.money." + std::to_string(i % 6), 1.7e9 + i);
  state->RefreshAllHeroProperties();
  return state;
}

}  // namespace nv1::game::bench
