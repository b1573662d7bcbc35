#pragma once
// The player's whole saved state: money and CP, the roster with its gang and team flags, the
// 24 warehouse and 20 shop slots, the worn title, tutorial bits, the counters fame titles test,
// won battles, the purchase history and a few interface flags. One instance per run, held by
// the root controller; callers change it in place and then save it. Stage results and opened
// titles live on the repository's shared objects, not here.
//
// Owned items are told apart by identity: each slot holds its own QxItemInfo. Money and CP are
// guarded values (Nv1ProtectedInt): a failed check raises on every later read, which also stops
// every later save of the run.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "src/data/JOB.h"
#include "src/data/BattleRecord.h"
#include "src/data/Nv1IapRewardQuote.h"
#include "src/data/Nv1ProtectedInt.h"
#include "src/data/Nv1ReadyViewRequest.h"
#include "src/data/OrderedDictionary.h"
#include "src/data/QxAchievement.h"
#include "src/data/QxHero.h"
#include "src/data/QxItemInfo.h"
#include "src/data/QxPayRecord.h"
#include "src/data/TUTORIAL_RECORD.h"

namespace nv1::game {

class QxStage;

// The saves of a run: written, and failed (see GameData::Saves).
struct Nv1SaveTally {
  int written = 0;
  int failed = 0;
  bool lastWritten = false;  // the latest save of the run landed
};

class GameData {
 public:
  static constexpr int MAX_WAREHOUSE_SIZE = 24;
  static constexpr int WAREHOUSE_ROW_SIZE = 6;  // 4 rows
  static constexpr int SHOP_COLUMN = 4;
  static constexpr int SHOP_ROW = 5;
  static constexpr int MAX_SHOP_SIZE = 20;
  static constexpr int32_t MAX_MONEY = 999999999;
  static constexpr int32_t MAX_CP = 999999999;
  static constexpr int32_t FIRST_ITEM_ID = 311101;  // what the first gang tutorial hands out
  static constexpr int MAX_IN_BATTLE_HERO_NUM = 3;  // 4 with the bought slot
  static constexpr std::string_view GAMEDATA_PATH = "gunsaveslot";
  static constexpr std::string_view VIREO_SAVE_DIRECTORY_NAME = "Nv1VireoSave";
  static constexpr std::string_view LEGACY_SAVE_CONVERTED_KEY = "isConvertedFromLegacySave";
  static constexpr std::string_view QX_BILL_NO_PREFIX = "EmberfoldGame_Bill_";

  using ItemSlots = std::span<std::shared_ptr<QxItemInfo>>;

  // A new state: every hero of the role table (none without the table), empty slots, no money,
  // the street map at street 1, sound on, only the fame tutorial done, the refund given.
  GameData();

  // What the state reaches above its own layer, installed by the start-up root (tests install
  // their own): where the run's state lives, the game service's achievement report and the
  // rate prompt's permission. Unset links do nothing (and there is no current state).
  struct Links {
    std::function<std::shared_ptr<GameData>()> current;
    std::function<void(const std::string& gcAchievementId)> submitAchievement;
    std::function<void(bool canRate)> setCanRate;
    // The store catalogue: a product by catalogue id, the first by store product id.
    std::function<std::optional<Nv1IapProduct>(int64_t iapId)> iapInfoById;
    std::function<std::optional<Nv1IapProduct>(const std::string& productId)> iapInfoByProductId;
    // The reports of credited purchases that the pay server has not confirmed yet.
    std::function<void(const std::string& purchaseData)> reportGoogleBill;
    std::function<void(const std::vector<std::string>& transactionIds)> reportAppleBill;
    // Seconds since 1970: the pay server's time when known, else the device's.
    std::function<int64_t()> currentServerTime;
  };
  static void SetLinks(Links newLinks) { links = std::move(newLinks); }
  static void ResetLinks() { links = {}; }
  // The run's player state as the root controller holds it; none before start-up loaded it or
  // without a controller. The data records ask it, for instance for the worn title.
  static std::shared_ptr<GameData> Current() { return links.current ? links.current() : nullptr; }

  // ---- the save (GameData_Save.cpp) ---------------------------------------------------------
  // A file the loader could not read is renamed to its path + this (then ".1", ".2", ...) and
  // kept: it is never overwritten or deleted.
  static constexpr std::string_view UNREADABLE_SUFFIX = ".unreadable";

  // "<data dir>/Nv1VireoSave/gunsaveslot", and the ".tmp" and ".bak" beside it.
  static std::string GetGameDataSaveDirectory();
  static std::string GetGameDataSavePath();
  static std::string GetGameDataTemporaryPath();
  static std::string GetGameDataBackupPath();
  static void EnsureGameDataSaveDirectory();
  // Strict reads of the document's keys: 0 or false when absent; any other JSON kind (or an
  // integer beyond 32 bits) is an InvalidDataError, which makes the whole file unreadable.
  static int32_t ReadInt(const nlohmann::ordered_json& obj, std::string_view key);
  static bool ReadBool(const nlohmann::ordered_json& obj, std::string_view key);

  // The save document, keys in their fixed order. Reading money or CP after tampering raises.
  nlohmann::ordered_json ToJson() const;
  // Fills a newly constructed state from a document; stage results and opened titles go onto
  // the repository's shared objects. A damaged document raises InvalidDataError part-way.
  void FromJson(const nlohmann::ordered_json& doc);

  // Start-up: removes temporary files a killed writer left, runs the one-time import of the
  // earlier edition's save (Nv1LegacySaveMigrationService), then loads the save, else its
  // backup, else its temporary file; the first that loads is written back as the save when it
  // was not the save itself (or was plain JSON). A candidate that does not load is moved aside
  // (kept) and the repository is rebuilt before the next. Never none: a new state when none loads.
  static std::shared_ptr<GameData> LoadGameData();
  static bool TryLoadGameDataCandidate(const std::string& candidatePath, std::shared_ptr<GameData>& state,
                                       bool& isLegacyJson, std::string& errorMessage);
  // Writes the state: the temporary file, then the previous save copied to the backup, then the
  // temporary file renamed over the save. False (logged) when it failed; the files are then no
  // worse than before, and the previous save still loads. Nothing for none.
  static bool SaveGameData(const std::shared_ptr<GameData>& state);
  // How the saves of this run went, so a run that could write none can say so.
  using SaveTally = Nv1SaveTally;
  static const SaveTally& Saves() { return saveTally; }
  static void ResetSaveTallyForTests() { saveTally = {}; }
  // The write sequence; raises on failure. With preserveExistingBackup the backup is not
  // touched; with writeAuthenticatedBackup the new bytes also go to the backup.
  static void SaveGameDataInternal(const std::shared_ptr<GameData>& state, bool preserveExistingBackup,
                                   bool writeAuthenticatedBackup);
  // After a failed candidate: the rate prompt is forbidden again and the repository rebuilt.
  static void ResetSharedDataAfterLoadFailure();
  // Whether the loader would load the file, tested as it loads one but with none of a load's
  // effects: no purchase is reported, the rate prompt is left alone and the repository is
  // rebuilt afterwards. NotRead: the file could not be read at all (it may be good).
  enum class CandidateProbe { Loads, Refused, NotRead };
  static CandidateProbe ProbeGameDataCandidate(const std::string& candidatePath, std::string& errorMessage);
  // Renames a file the loader cannot read to its path + UNREADABLE_SUFFIX (numbered when taken),
  // logs it and returns the new path. Raises when the rename fails.
  static std::string MoveAsideUnreadable(const std::string& path);
  // Deletes the save, its backup and its temporary file, after marking the import's state file
  // so the earlier edition's save is never imported again; nothing is deleted when that fails.
  static void RemoveGameData();
  static void DeleteSaveFileIfExists(const std::string& path);

  // ---- money and CP (guarded; reads raise InvalidDataError after tampering) ----------------
  int32_t money() const { return protectedMoney.ReadValidatedValue(); }
  int32_t cp() const { return protectedCp.ReadValidatedValue(); }
  // Adds, stopping at the cap; a negative amount is an ArgumentOutOfRangeError.
  void GrantMoney(int32_t amount) { protectedMoney.Grant(amount, MAX_MONEY); }
  void GrantCP(int32_t amount) { protectedCp.Grant(amount, MAX_CP); }
  // Subtracts when at least that much is held; a negative amount is an ArgumentOutOfRangeError.
  bool TrySpendMoney(int32_t amount) { return protectedMoney.TrySpend(amount); }
  bool TrySpendCP(int32_t amount) { return protectedCp.TrySpend(amount); }
  // A value read from a save, clamped to 0..the cap.
  void RestoreMoney(int32_t value);
  void RestoreCP(int32_t value);

  // ---- items ---------------------------------------------------------------------------------
  ItemSlots GetItemList() { return itemList; }
  ItemSlots GetShopItemList() { return shopItemInfoList; }
  int GetItemListSize() const { return MAX_WAREHOUSE_SIZE; }
  int GetShopItemSize() const { return MAX_SHOP_SIZE; }
  bool IsWarehouseFull() const { return GetEmptyIndex() < 0; }
  // The lowest empty warehouse slot; -1 when full.
  int GetEmptyIndex() const;
  // Into the lowest empty warehouse slot, which it returns; -1 (nothing stored) for none or a
  // full warehouse.
  int AutoInsertToItemList(const std::shared_ptr<QxItemInfo>& itemInfo);
  // The lowest warehouse slot holding that item id; worn items are not searched.
  int GetItemIndex(int32_t itemId) const;
  // Stores the item (none empties the slot) at that index of a warehouse or shop; an index
  // outside the array is an ArgumentOutOfRangeError.
  static void SetItemToItemInfoList(ItemSlots slots, std::shared_ptr<QxItemInfo> itemInfo, int index);
  void CleanShopItemList();
  // Shop slot 0..19; other indexes are ignored.
  void SetShopItemList(std::shared_ptr<QxItemInfo> itemInfo, int index);
  // Empties the shop and refills it with identified items drawn from the stage's pairs (item
  // group, count), slot 0 first; items past slot 19 are drawn but not kept. Nothing for none.
  void RefreshShopItemListByStage(const QxStage* stage);
  // The first warehouse row only (0..5): stores into an empty slot and returns its index; -1.
  int InsertItemToItemList(int index, std::shared_ptr<QxItemInfo> itemInfo);
  // The first warehouse row only (0..5): empties the slot and returns what it held; none.
  std::shared_ptr<QxItemInfo> DelItemByIndex(int index);
  // While a save is read: an older save may have passed the first stage without keeping the
  // item its gang tutorial hands out; puts it back (logged) when nobody holds it.
  void RepairMissingFirstGangTutorialReward();

  // ---- heroes and the battle team ----------------------------------------------------------
  std::shared_ptr<QxHero> GetHeroById(int32_t heroId) const;
  std::shared_ptr<QxHero> GetHeroByJob(JOB job) const;
  int32_t GetJoinHeroNum() const;
  // The first joined hero in roster order; none when nobody has joined.
  std::shared_ptr<QxHero> GetFirstJoinHero() const;
  // The nearest joined hero after `from` in `direction` (+1 or -1) round the roster, wrapping at
  // either end; a hero outside the roster stands just before the first. None when no other hero
  // has joined.
  std::shared_ptr<QxHero> GetNextJoinHero(const std::shared_ptr<QxHero>& from, int direction) const;
  // Joined heroes in the team, without the team's limit.
  int32_t GetInBattleHeroNum() const;
  int32_t GetMaxBattleNum() const { return isBuySlot ? MAX_IN_BATTLE_HERO_NUM + 1 : MAX_IN_BATTLE_HERO_NUM; }
  // A new list of the joined team heroes in roster order, at most GetMaxBattleNum of them.
  std::vector<std::shared_ptr<QxHero>> GetBattleHeroArray() const;
  // The first hero this stage brings that has not joined; it changes nothing.
  std::shared_ptr<QxHero> GetNewHeroJoin(int32_t stageId) const;
  std::shared_ptr<QxHero> FindWhichHeroEquipThisItem(const std::shared_ptr<QxItemInfo>& itemInfo) const;
  void RefreshAllHeroProperties();
  // The hero with the largest talent cost (the earlier wins a tie); none when no cost is above 0.
  static std::shared_ptr<QxHero> GetHeroWhichCostCpMax(const std::vector<std::shared_ptr<QxHero>>& heroes);
  static std::shared_ptr<QxHero> GetHeroWhichCostCpMaxWithoutSkill(const std::vector<std::shared_ptr<QxHero>>& heroes);
  static int32_t GetMaxHeroCostCP(const std::vector<std::shared_ptr<QxHero>>& heroes);
  static int32_t GetMaxHeroCostCPWithoutSkill(const std::vector<std::shared_ptr<QxHero>>& heroes);
  // Whether a win of the stage still pays for the battle team's strongest hero (its replay
  // reward factor is above 0); false for no stage.
  bool IsCanGetReward(const QxStage* stage) const;

  // ---- tutorial bits and plain values -----------------------------------------------------
  bool IsTutorialLearn(TUTORIAL_RECORD bit) const { return (tutorialRecord & Bit(bit)) != 0; }
  void SetTutorialLearn(TUTORIAL_RECORD bit) { SetTutorialLearn(bit, true); }
  void SetTutorialLearn(TUTORIAL_RECORD bit, bool isLearn);
  int32_t playTime() const { return 0; }
  int32_t teamLevel() const { return 0; }

  // ---- won battles, purchase history, notices and titles ------------------------------------
  void AddBattleRecord(const std::shared_ptr<BattleRecord>& record);
  // Stages with at least one record that includes the hero (all the heroes).
  int32_t GetHeroPassStageNum(int32_t heroId) const;
  int32_t GetHeroArrayPassStageNum(std::span<const int32_t> heroIds) const;
  int32_t GetTotalWinNum() const;
  int32_t GetTargetStageWinNum(int32_t stageId) const;
  // Stages with at least one one-hero record.
  int32_t GetMaxSoloWinNum() const;
  void AddPayRecord(const std::shared_ptr<PayRecord>& record);
  // Nothing for an empty product id.
  void AddPayRecord(const std::string& pid, double time);
  void EnqueueReadyMessage(const std::shared_ptr<Nv1ReadyMessage>& message);
  // Only when either amount is above 0.
  void EnqueueRefundReward(int32_t refundPwr, int32_t refundMoney);
  bool TryPeekReadyView(std::shared_ptr<Nv1ReadyViewRequest>& request) const;
  // Removes the head only when it is this very request.
  bool TryDequeueReadyView(const std::shared_ptr<Nv1ReadyViewRequest>& expected);
  // The queue, head first; and the removal of this very request wherever it stands (a notice
  // shown while one ahead of it could not be).
  const std::deque<std::shared_ptr<Nv1ReadyViewRequest>>& PendingReadyViews() const { return readyViewQueue; }
  bool TryRemoveReadyView(const std::shared_ptr<Nv1ReadyViewRequest>& expected);
  bool HasNewAchievementNotice() const { return hasNewAchievementNotice; }
  void MarkAchievementNoticeRead() { hasNewAchievementNotice = false; }
  int32_t GetOpenedAchievementNum() const;
  // The first title in table order that is not open and whose condition is reached.
  std::shared_ptr<QxAchievement> CheckAchievement() const;
  // Opens every newly reached title in table order (one may open the next), reports each to the
  // game service, queues its notice and sets the new-title flag; the first title ever makes the
  // fame tutorial due. Returns how many opened.
  int32_t CheckAndQueueAchievements();

  // ---- purchase bookkeeping (GameData_Iap.cpp) ----------------------------------------------
  // Started purchases: appended when the id is at least 0 and the product id not empty; the
  // newest of an id removed; the oldest of a store product id found (-1).
  void AddBuyIapOrderInfo(int64_t iapId, const std::string& productId);
  void RemoveBuyIapOrderInfoByIapId(int64_t iapId);
  int64_t GetFirstIapIdByProductForOrder(const std::string& productId) const;
  std::optional<Nv1IapProduct> GetIapInfoWithRelativeMatch(const std::string& productId) const;
  // What the product grants now: its money and CP, and its first-purchase bonus while unused.
  Nv1IapRewardQuote GetIapRewardQuote(int64_t iapId) const;
  // MONEY_REACH_TOP, else CP_REACH_TOP, when the reward would lift that currency past the cap.
  BUY_IAP_ERR_CODE GetIapCurrencyLimitErrCode(int32_t rewardMoney, int32_t rewardCp) const;
  bool TryValidateIapPurchaseBeforeBuy(int32_t rewardMoney, int32_t rewardCp, std::string& localeKey) const;
  bool TryValidateIapPurchaseBeforeBuy(int64_t iapId, std::string& localeKey) const;
  // "STR_CP_REACH_TOP", "STR_MONEY_REACH_TOP", or "" for the other codes.
  static std::string GetIapPurchaseLimitLocaleKey(BUY_IAP_ERR_CODE code);
  BUY_IAP_ERR_CODE IsCanBuyIap(int64_t iapId) const;
  bool IsBoughtByIapId(int64_t iapId) const;
  bool IsBillFinish(const std::string& billNo) const { return !billNo.empty() && payRecordDic.ContainsKey(billNo); }
  // Credits a verified purchase once per bill: true without a grant for a bill the ledger holds;
  // false for an empty bill number or a product neither the id nor the store id names. The
  // product it booked (the catalogue's entry for the store product id when the id names another)
  // comes back in `resolved`. It does not record the bill: AddPayRecord does, right after.
  bool ExchangeIap(const std::string& productId, int64_t iapId, const std::string& billNo,
                   std::vector<std::shared_ptr<QxItem>>& items, std::optional<Nv1IapProduct>& resolved);
  // The ledger entry under its bill number, and its history entry; false (nothing stored) for an
  // invalid record.
  bool AddPayRecord(const QxPayRecord& record);
  void BroadcastAfterExchangeIap() {}

  enum class CreditResult { Credited, AlreadyCredited, Refused, SaveFailed };
  // The whole crediting of a verified purchase, so that a paid purchase counts exactly once: the
  // ledger record is checked before anything is granted, the grant and the record happen together
  // and the state is saved before the caller confirms or announces anything (Credited). A crash
  // before the save leaves neither on disk, so the store's redelivery credits it then; a bill the
  // ledger holds gives AlreadyCredited without a grant. `receipt` carries what the store said
  // (time, pay type, ...); the bill, product, catalogue id and price are filled in here.
  static CreditResult CreditVerifiedPurchase(const std::shared_ptr<GameData>& state, const std::string& productId,
                                             int64_t iapId, const std::string& billNo, QxPayRecord receipt);

  void AddGooglePurchaseData(const std::string& purchaseData);
  void RemoveGooglePurchaseData(const std::string& purchaseData);
  void AddAppleTransactionIdList(const std::vector<std::string>& transactionIds);
  void RemoveAppleTransactionIdList(const std::vector<std::string>& transactionIds);
  static bool AppleTransactionIdListsEqual(const std::vector<std::string>* a, const std::vector<std::string>* b);
  void DebugLog_ReportIapSuccessOrderList() {}
  // After a save was read: every kept receipt is reported again, in kept order.
  void ReportAllIapSuccessOrderListWhenFinishReadGameData() const;
  // The purchase keys of the save, read leniently; a malformed element raises InvalidDataError.
  void ReadIapExtensionFromJson(const nlohmann::ordered_json* doc);
  void WriteIapExtensionToJson(nlohmann::ordered_json& doc) const;

  // ---- scores, progress and the refund compensation ----------------------------------------
  // The passed non-arena stage with the highest id.
  std::shared_ptr<QxStage> GetFarestStage() const;
  // Of the highest street with a passed non-arena stage, its passed non-arena stage with the
  // lowest id.
  std::shared_ptr<QxStage> GetFarestStreetFirstStage() const;
  int32_t GetGangScore() const;
  // (money, CP) owed for the dollars spent in the store, in steps of 50, 20, 10, 2 and 1.
  Vector2 GetIapRefund() const;
  int32_t GetRefoundMoney() const;
  int32_t GetRefoundCP() const;

  // ---- fields, in the order of the save's description -------------------------------------
  float bgmVolume = 0.5f;    // nothing reads it
  float soundVolume = 0.5f;  // 0..1, the music's start volume
  std::vector<std::shared_ptr<QxHero>> heroArray;  // the roster, in table order
  std::array<std::shared_ptr<QxItemInfo>, MAX_WAREHOUSE_SIZE> itemList{};
  std::array<std::shared_ptr<QxItemInfo>, MAX_SHOP_SIZE> shopItemInfoList{};
  Nv1ProtectedInt protectedMoney{0};
  Nv1ProtectedInt protectedCp{0};
  int32_t lastStreetId = 1;  // the street the map opens at
  int32_t lastTpHeroId = 1;  // the hero last shown on the talent screen
  bool isSoundOpen = true;
  bool isBuySlot = false;
  bool IsConvertedFromLegacySave = false;
  int32_t tutorialRecord = Bit(TUTORIAL_RECORD::TUTORIAL_RECORD_FAME);
  std::shared_ptr<QxAchievement> currentAchievement;  // the worn title, or none
  std::deque<std::shared_ptr<Nv1ReadyViewRequest>> readyViewQueue;  // not saved
  bool hasNewAchievementNotice = false;                             // not saved
  OrderedDictionary<int32_t, std::vector<std::shared_ptr<BattleRecord>>> battleRecordDic;  // by stage id
  int32_t totalSellMoneyNum = 0;
  int32_t totalBuyMoneyNum = 0;
  int32_t identifyNum = 0;
  int32_t iapCostCashNum = 0;  // whole dollars spent in the store
  int32_t totalRebornTime = 0;
  int32_t lastBattleUseDiffSkillNum = 0;  // not saved
  bool isFirstWin = false;                // not saved
  bool isAlreadyNoticeToShop = false;
  bool isAlreadyNoticeToTP = false;
  std::vector<std::shared_ptr<PayRecord>> payRecordArray;
  bool isRefund = true;  // the refund compensation was given; false while it is due
  std::vector<QxBuyIapOrderInfo> buyIapOrderInfoList;  // oldest first
  OrderedDictionary<std::string, QxPayRecord> payRecordDic;  // the ledger, by bill number
  std::set<int64_t> firstPurchaseDoubleConsumedIapIdSet;
  std::vector<std::string> googlePay_purchaseDataList;
  std::vector<std::vector<std::string>> applePay_transactionIdList;

 private:
  // TryLoadGameDataCandidate, also telling a file that could not be read at all (which may be
  // good) from one that was read and refused (damaged).
  static bool LoadCandidate(const std::string& candidatePath, std::shared_ptr<GameData>& state, bool& isLegacyJson,
                            std::string& errorMessage, bool& isReadFailure);
  static void RemoveStrayTemporaries();
  static constexpr int32_t Bit(TUTORIAL_RECORD bit) { return int32_t{1} << static_cast<int32_t>(bit); }
  static inline Links links;
  static inline SaveTally saveTally;
};

}  // namespace nv1::game
