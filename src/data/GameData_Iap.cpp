// The player state's purchase bookkeeping: quotes, cap refusals, the one credit per bill, the
// ledger, started purchases and the receipts still to report.
//
// A bill number is credited at most once, whatever it looks like: every non-empty bill number is
// checked against the ledger. The "EmberfoldGame_Bill_" prefix only names bill numbers the game
// would make itself (none are made), and gives no exception to that check.
#include <algorithm>
#include <limits>

#include "src/app/QxUtility.h"
#include "src/data/GameData.h"
#include "src/data/Nv1SaveJsonValueReader.h"

namespace nv1::game {
namespace {

using Json = nlohmann::ordered_json;

// Yields 0 when no clock is linked, so callers must treat 0 as "time unknown" rather than as a
// moment.
int64_t ServerTime(const GameData::Links& links) { return links.currentServerTime ? links.currentServerTime() : 0; }

}  // namespace

// Entries are appended in start order and repeats are kept, so starting the same product twice
// leaves two entries. The lookup by product and the removal by id both rely on that order.
void GameData::AddBuyIapOrderInfo(int64_t iapId, const std::string& productId) {
  if (iapId < 0 || productId.empty()) return;
  buyIapOrderInfoList.push_back({iapId, productId, ServerTime(links)});
}

// Drops one entry only, the newest with this id, while GetFirstIapIdByProductForOrder searches
// from the oldest. Other starts of the same product stay pending.
void GameData::RemoveBuyIapOrderInfoByIapId(int64_t iapId) {
  if (iapId < 0) return;
  for (auto it = buyIapOrderInfoList.rbegin(); it != buyIapOrderInfoList.rend(); ++it) {
    if (it->iapId == iapId) {
      // A reverse iterator's base() points one element past the one it refers to, hence std::next.
      // With three entries and a match at index 1, it.base() is index 2 and std::next(it).base()
      // is index 1. The erase invalidates the iterators, so the loop has to end here.
      buyIapOrderInfoList.erase(std::next(it).base());
      return;
    }
  }
}

// The -1 for "not found" cannot clash with a stored id, because AddBuyIapOrderInfo and the save
// reader both refuse negative ids.
int64_t GameData::GetFirstIapIdByProductForOrder(const std::string& productId) const {
  if (productId.empty()) return -1;
  for (const auto& order : buyIapOrderInfoList) {
    if (order.productId == productId) return order.iapId;
  }
  return -1;
}

std::optional<Nv1IapProduct> GameData::GetIapInfoWithRelativeMatch(const std::string& productId) const {
  if (!links.iapInfoByProductId) return std::nullopt;
  return links.iapInfoByProductId(productId);
}

// Negative amounts in the product table count as 0. The bonus is offered until the id enters
// firstPurchaseDoubleConsumedIapIdSet, and only if at least one bonus amount is positive. For
// example, money 100, cp -5 and bonus money 50 give a quote of 100, 0, 50, 0, true on the first
// purchase and 100, 0, 0, 0, false afterwards.
Nv1IapRewardQuote GameData::GetIapRewardQuote(int64_t iapId) const {
  const auto product = links.iapInfoById ? links.iapInfoById(iapId) : std::nullopt;
  if (!product) return {};
  const int32_t money = std::max(product->gotMoney, 0);
  const int32_t cp = std::max(product->gotCp, 0);
  const bool bonus = product->isFirstPurchaseDouble &&
                     (product->firstPurchaseBonusMoney > 0 || product->firstPurchaseBonusCp > 0) &&
                     !firstPurchaseDoubleConsumedIapIdSet.contains(iapId);
  if (!bonus) return Nv1IapRewardQuote(money, cp, 0, 0, false);
  return Nv1IapRewardQuote(money, cp, std::max(product->firstPurchaseBonusMoney, 0),
                           std::max(product->firstPurchaseBonusCp, 0), true);
}

// The sum is widened to 64 bits because two int32 values could overflow before the comparison.
// Landing exactly on the cap is allowed: with a balance 10 below MAX_MONEY, a reward of 10 passes
// and 11 is refused. A reward of 0 never triggers its own cap, and money is reported first when
// both caps would be passed.
BUY_IAP_ERR_CODE GameData::GetIapCurrencyLimitErrCode(int32_t rewardMoney, int32_t rewardCp) const {
  if (rewardMoney > 0 && static_cast<int64_t>(money()) + rewardMoney > MAX_MONEY) return BUY_IAP_ERR_CODE::MONEY_REACH_TOP;
  if (rewardCp > 0 && static_cast<int64_t>(cp()) + rewardCp > MAX_CP) return BUY_IAP_ERR_CODE::CP_REACH_TOP;
  return BUY_IAP_ERR_CODE::NONE;
}

// localeKey is overwritten on every call: empty together with true, or the text key for the
// refusal together with false.
bool GameData::TryValidateIapPurchaseBeforeBuy(int32_t rewardMoney, int32_t rewardCp, std::string& localeKey) const {
  localeKey = GetIapPurchaseLimitLocaleKey(GetIapCurrencyLimitErrCode(rewardMoney, rewardCp));
  return localeKey.empty();
}

// Tests the caps against the full quote, including any first-purchase bonus. The once-only rule is
// not part of it; IsCanBuyIap covers that.
bool GameData::TryValidateIapPurchaseBeforeBuy(int64_t iapId, std::string& localeKey) const {
  const Nv1IapRewardQuote quote = GetIapRewardQuote(iapId);
  return TryValidateIapPurchaseBeforeBuy(quote.TotalMoney, quote.TotalCp, localeKey);
}

// The empty string means "nothing to refuse" to TryValidateIapPurchaseBeforeBuy, so a new limit
// code needs its own case here or it would pass as allowed.
std::string GameData::GetIapPurchaseLimitLocaleKey(BUY_IAP_ERR_CODE code) {
  switch (code) {
    case BUY_IAP_ERR_CODE::CP_REACH_TOP: return "STR_CP_REACH_TOP";
    case BUY_IAP_ERR_CODE::MONEY_REACH_TOP: return "STR_MONEY_REACH_TOP";
    default: return "";
  }
}

// The once-only rule is tested before the caps, so it wins when both apply. NONE also comes back
// for an id with no product, so it does not prove that the product exists.
BUY_IAP_ERR_CODE GameData::IsCanBuyIap(int64_t iapId) const {
  const auto product = links.iapInfoById ? links.iapInfoById(iapId) : std::nullopt;
  if (!product) return BUY_IAP_ERR_CODE::NONE;
  if (product->isOnceTimeBuy && IsBoughtByIapId(iapId)) return BUY_IAP_ERR_CODE::ONLY_BUY_ONCE_TIME;
  const Nv1IapRewardQuote quote = GetIapRewardQuote(iapId);
  return GetIapCurrencyLimitErrCode(quote.TotalMoney, quote.TotalCp);
}

// The ledger is keyed by bill number, so finding a product means scanning its records.
bool GameData::IsBoughtByIapId(int64_t iapId) const {
  return std::any_of(payRecordDic.begin(), payRecordDic.end(), [&](const auto& e) { return e.second.iapId == iapId; });
}

// Grants the reward but does not write the ledger; the caller has to follow with AddPayRecord, or
// the same bill could be granted again. A finished bill returns true with resolved left empty, so
// true alone does not mean that something was granted.
bool GameData::ExchangeIap(const std::string& productId, int64_t iapId, const std::string& billNo,
                           std::vector<std::shared_ptr<QxItem>>& items, std::optional<Nv1IapProduct>& resolved) {
  items.clear();
  resolved.reset();
  if (billNo.empty()) return false;
  if (IsBillFinish(billNo)) return true;
  auto product = links.iapInfoById ? links.iapInfoById(iapId) : std::nullopt;
  // The id counts only if its product carries the expected productId; otherwise the product is
  // looked up by productId, and its iapId may then differ from the argument.
  if (!product || product->productId != productId) product = GetIapInfoWithRelativeMatch(productId);
  if (!product) return false;
  // The quote must be taken before the id is marked as consumed below, or the bonus would be
  // missing from it. No cap is tested from here on.
  const Nv1IapRewardQuote quote = GetIapRewardQuote(product->iapId);
  if (quote.TotalMoney > 0) GrantMoney(quote.TotalMoney);
  if (quote.TotalCp > 0) GrantCP(quote.TotalCp);
  if (quote.IsFirstPurchaseDoubleAvailable) firstPurchaseDoubleConsumedIapIdSet.insert(product->iapId);
  if (product->costDollar > 0) {
    // Added in 64 bits and held at the int32 maximum: 2147483000 plus 1000 stores 2147483647
    // instead of wrapping.
    iapCostCashNum = static_cast<int32_t>(
        std::min<int64_t>(static_cast<int64_t>(iapCostCashNum) + product->costDollar, std::numeric_limits<int32_t>::max()));
  }
  resolved = std::move(product);
  CheckAndQueueAchievements();
  return true;
}

// Setting payRecordDic is what makes the bill count as credited. payRecordArray receives a shorter
// entry, with 0.0 when the record has no positive time.
bool GameData::AddPayRecord(const QxPayRecord& record) {
  if (!record.IsValid()) return false;
  payRecordDic.Set(record.billNo, record);
  payRecordArray.push_back(std::make_shared<PayRecord>(record.productId, record.time > 0 ? static_cast<double>(record.time) : 0.0));
  return true;
}

// Runs in a fixed order: refuse or recognise the bill, complete and check the record, grant, write
// the ledger, clear the started purchase, broadcast, save. Refusals before the grant leave the
// state unchanged.
GameData::CreditResult GameData::CreditVerifiedPurchase(const std::shared_ptr<GameData>& state,
                                                        const std::string& productId, int64_t iapId,
                                                        const std::string& billNo, QxPayRecord receipt) {
  if (!state || billNo.empty()) return CreditResult::Refused;
  if (state->IsBillFinish(billNo)) return CreditResult::AlreadyCredited;
  // The record is made and checked before anything is granted, from the product the credit books.
  auto product = state->links.iapInfoById ? state->links.iapInfoById(iapId) : std::nullopt;
  if (!product || product->productId != productId) product = state->GetIapInfoWithRelativeMatch(productId);
  if (!product) return CreditResult::Refused;
  receipt.billNo = billNo;
  receipt.productId = product->productId;
  receipt.iapId = product->iapId;
  receipt.payDollar = product->costDollar;
  receipt.playTime = state->playTime();
  receipt.teamLevel = state->teamLevel();
  // A positive time already on the receipt is kept; the linked clock only fills a gap.
  if (receipt.serverTime <= 0) receipt.serverTime = ServerTime(state->links);
  if (!receipt.IsValid()) return CreditResult::Refused;

  std::vector<std::shared_ptr<QxItem>> items;
  std::optional<Nv1IapProduct> resolved;
  if (!state->ExchangeIap(product->productId, product->iapId, billNo, items, resolved)) return CreditResult::Refused;
  // Must follow the grant before anything else can credit this bill, since the ledger entry is
  // what turns a repeat call into AlreadyCredited.
  state->AddPayRecord(receipt);
  state->RemoveBuyIapOrderInfoByIapId(iapId);
  // The start may have been noted under either id. The test keeps equal ids from removing two
  // entries: with two starts of id 7, one credit must clear just one. resolved is set here because
  // finished bills returned earlier.
  if (resolved->iapId != iapId) state->RemoveBuyIapOrderInfoByIapId(resolved->iapId);
  state->BroadcastAfterExchangeIap();
  // SaveFailed does not undo anything: the grant and the ledger entry stay in memory, and a repeat
  // call with this bill gets AlreadyCredited.
  return SaveGameData(state) ? CreditResult::Credited : CreditResult::SaveFailed;
}

void GameData::AddGooglePurchaseData(const std::string& purchaseData) {
  if (purchaseData.empty()) return;
  if (std::find(googlePay_purchaseDataList.begin(), googlePay_purchaseDataList.end(), purchaseData) !=
      googlePay_purchaseDataList.end()) {
    return;
  }
  googlePay_purchaseDataList.push_back(purchaseData);
}

void GameData::RemoveGooglePurchaseData(const std::string& purchaseData) {
  if (purchaseData.empty()) return;
  std::erase(googlePay_purchaseDataList, purchaseData);
}

// The order of ids matters, so {"a","b"} differs from {"b","a"}. A null never equals anything, not
// even another null.
bool GameData::AppleTransactionIdListsEqual(const std::vector<std::string>* a, const std::vector<std::string>* b) {
  return a != nullptr && b != nullptr && *a == *b;
}

void GameData::AddAppleTransactionIdList(const std::vector<std::string>& transactionIds) {
  if (transactionIds.empty()) return;
  for (const auto& kept : applePay_transactionIdList) {
    if (AppleTransactionIdListsEqual(&kept, &transactionIds)) return;
  }
  applePay_transactionIdList.push_back(transactionIds);
}

// Only a whole matching list is removed; passing some of its ids leaves it in place.
void GameData::RemoveAppleTransactionIdList(const std::vector<std::string>& transactionIds) {
  if (transactionIds.empty()) return;
  for (auto it = applePay_transactionIdList.rbegin(); it != applePay_transactionIdList.rend(); ++it) {
    if (AppleTransactionIdListsEqual(&*it, &transactionIds)) {
      applePay_transactionIdList.erase(std::next(it).base());
      return;
    }
  }
}

// Reporting removes nothing, so entries stay until the matching Remove method is called. The
// callbacks run while the live lists are being iterated, so they must not change those lists
// before returning.
void GameData::ReportAllIapSuccessOrderListWhenFinishReadGameData() const {
  if (links.reportGoogleBill) {
    for (const auto& data : googlePay_purchaseDataList) links.reportGoogleBill(data);
  }
  if (links.reportAppleBill) {
    for (const auto& ids : applePay_transactionIdList) links.reportAppleBill(ids);
  }
}

// The keys must match those in ReadIapExtensionFromJson. The ledger is written as a plain list, so
// each record has to carry its own bill number for the reader to key it again.
void GameData::WriteIapExtensionToJson(Json& doc) const {
  Json orders = Json::array();
  for (const auto& order : buyIapOrderInfoList) orders.push_back(order.ToJson());
  doc["buyIapOrderInfoList"] = std::move(orders);
  Json ledger = Json::array();
  for (const auto& [bill, record] : payRecordDic) ledger.push_back(record.ToJson());
  doc["iapPayRecordList"] = std::move(ledger);
  doc["firstPurchaseDoubleConsumedIapIds"] = Json(firstPurchaseDoubleConsumedIapIdSet);
  doc["googlePay_purchaseDataList"] = googlePay_purchaseDataList;
  doc["applePay_transactionIdList"] = applePay_transactionIdList;
}

// Replaces the state instead of merging: everything is cleared first, so a null document or a
// missing key leaves the list concerned empty.
void GameData::ReadIapExtensionFromJson(const Json* doc) {
  buyIapOrderInfoList.clear();
  payRecordDic.Clear();
  firstPurchaseDoubleConsumedIapIdSet.clear();
  googlePay_purchaseDataList.clear();
  applePay_transactionIdList.clear();
  if (doc == nullptr) return;
  // Elements of a list that must hold objects: null is skipped, another kind is damage.
  auto objects = [&](const Json& array, std::string_view key) {
    // Holds pointers into the document to avoid copying, so they are valid only while the document
    // is alive and unchanged.
    std::vector<const Json*> out;
    for (const Json& element : array) {
      if (element.is_null()) continue;
      if (!element.is_object()) Nv1SaveJsonValueReader::Fail(key);
      out.push_back(&element);
    }
    return out;
  };
  if (auto it = doc->find("buyIapOrderInfoList"); it != doc->end() && it->is_array()) {
    for (const Json* element : objects(*it, "buyIapOrderInfoList")) {
      const int64_t iapId = QxUtility::GetLongWithKey(element, "iapId", -1);
      const std::string productId = QxUtility::GetStringWithKey(element, "productId", "");
      if (iapId < 0 || productId.empty()) continue;
      // Pushed directly because AddBuyIapOrderInfo would stamp the current time over the saved
      // one. The condition above repeats its checks.
      buyIapOrderInfoList.push_back({iapId, productId, QxUtility::GetLongWithKey(element, "time", ServerTime(links))});
    }
  }
  if (auto it = doc->find("iapPayRecordList"); it != doc->end() && it->is_array()) {
    for (const Json* element : objects(*it, "iapPayRecordList")) {
      QxPayRecord record = QxPayRecord::FromJson(*element);
      const std::string bill = record.billNo;  // the value is moved before the key is read
      if (record.IsValid()) payRecordDic.Set(bill, std::move(record));
    }
  } else if (auto old = doc->find("iapPayRecordDic"); old != doc->end() && old->is_object()) {
    // The older map form is read only when iapPayRecordList is absent or not an array; an empty
    // list still takes precedence. Here the map key serves as the bill number.
    for (const auto& [bill, value] : old->items()) {
      if (value.is_null()) continue;
      if (!value.is_object()) Nv1SaveJsonValueReader::Fail("iapPayRecordDic");
      QxPayRecord record = QxPayRecord::FromJson(value);
      if (record.IsValid()) payRecordDic.Set(bill, std::move(record));
    }
  }
  if (auto it = doc->find("firstPurchaseDoubleConsumedIapIds"); it != doc->end() && it->is_array()) {
    for (const Json& element : *it) {
      // The QxUtility getters read a key from an object, so a bare array element is wrapped as
      // {"v": element} first.
      const Json holder = {{"v", element}};
      const int64_t id = QxUtility::GetLongWithKey(&holder, "v", 0);
      if (id > 0) firstPurchaseDoubleConsumedIapIdSet.insert(id);
    }
  }
  if (auto it = doc->find("googlePay_purchaseDataList"); it != doc->end() && it->is_array()) {
    for (const Json& element : *it) {
      const Json holder = {{"v", element}};
      // Going through the Add method drops empty strings and repeats found in the save.
      AddGooglePurchaseData(QxUtility::GetStringWithKey(&holder, "v", ""));
    }
  }
  if (auto it = doc->find("applePay_transactionIdList"); it != doc->end() && it->is_array()) {
    for (const Json& element : *it) {
      if (!element.is_array()) continue;
      std::vector<std::string> ids;
      for (const Json& id : element) {
        const Json holder = {{"v", id}};
        ids.push_back(QxUtility::GetStringWithKey(&holder, "v", ""));
      }
      // Lists that are empty or already kept are dropped by the Add method.
      AddAppleTransactionIdList(ids);
    }
  }
}

}  // namespace nv1::game
