/*
 * Builds the developer menu as a list of titles with two closures apiece, so no command runs until
 * its button is tapped. Commands on the player state share a wrapper that looks the state up,
 * applies the work, saves and logs. Battle switches share another wrapper that flips a bool of
 * QxDefine in place. The equipment command hands its result from action to message through the
 * static lastEquippedSlotCount, so its action has to run before its message is built.
 */
#include "src/city/Nv1DebugMenuRegistry.h"

#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "src/app/QxDefine.h"
#include "src/city/Nv1DebugHeroEquipmentUtility.h"
#include "src/city/Nv1DebugTimeScaleUtility.h"
#include "src/data/GameData.h"
#include "src/startup/MainController.h"

namespace nv1::game {

namespace {

std::string Flag(bool value) { return value ? "True" : "False"; }

// A command on the player state: its work, then the save and its log line; without a player
// state a warning with the command's tag.
std::function<bool()> OnGameData(std::string tag, std::function<std::string(GameData&)> work) {
  // The state is looked up when the command runs, not when the menu is built, so an entry follows
  // a state that is created or replaced while the menu is open. The local shared_ptr keeps it
  // alive until the save is over.
  return [tag = std::move(tag), work = std::move(work)] {
    std::shared_ptr<GameData> gameData = MainController::GameData();
    if (!gameData) {
      Log::Warning(tag + "GameData 未就绪。");
      return false;
    }
    // The work runs before the save so that the save holds the change. Its returned text is read
    // back from the state after the change, so the log shows the resulting balance rather than the
    // amount asked for.
    const std::string values = work(*gameData);
    MainController::SaveGameData();
    Log::Info(tag + values);
    return true;
  };
}

std::string Money(GameData& data) { return "money=" + std::to_string(data.money()); }
std::string Cp(GameData& data) { return "cp=" + std::to_string(data.cp()); }

// A switch of the battle: toggled, logged, always done; the title and toast show its value.
Nv1DebugMenuEntry Toggle(const std::string& title, const std::string& tag, const std::string& name, bool& flag) {
  // The title is a string fixed here, while both closures keep a reference to the flag, which must
  // therefore outlive the entries. With the flag false the title ends in "False"; a tap makes it
  // true and the message, built afterwards, ends in "True".
  return Nv1DebugMenuEntry(
      title + " " + Flag(flag),
      [tag, name, &flag] {
        flag = !flag;
        Log::Info(tag + name + "=" + Flag(flag));
        return true;
      },
      [title, &flag] { return title + " " + Flag(flag); });
}

}  // namespace

// The order of the calls below is the order of the buttons. They add 13 entries; the view has 20
// buttons and binds by index, so an entry past the twentieth would have no button.
std::vector<Nv1DebugMenuEntry> Nv1DebugMenuRegistry::CreateEntries(std::function<bool()> tryShowTwoButtonRateView,
                                                                    std::function<bool()> tryShowThreeButtonRateView) {
  std::vector<Nv1DebugMenuEntry> entries;
  entries.emplace_back("金钱+10000",
                       OnGameData("----Nv1DebugMenuRegistry.ExecuteGrantMoney10000---- 2026-07-29 Kf ",
                                  [](GameData& data) {
                                    data.GrantMoney(DefaultGrantAmount);
                                    return Money(data);
                                  }),
                       [] { return std::string("金钱 +10000 成功"); });
  entries.emplace_back("金钱 Max",
                       OnGameData("----Nv1DebugMenuRegistry.ExecuteGrantMoneyMax---- 2026-07-30 Kf ",
                                  [](GameData& data) {
                                    // MaxAmount, 999999999, fits a 32-bit int, whose limit is
                                    // 2147483647.
                                    data.RestoreMoney(MaxAmount);
                                    return Money(data);
                                  }),
                       [] { return std::string("金钱已达上限"); });
  entries.emplace_back("CP+10000",
                       OnGameData("----Nv1DebugMenuRegistry.ExecuteGrantCp10000---- 2026-07-29 Kf ",
                                  [](GameData& data) {
                                    data.GrantCP(DefaultGrantAmount);
                                    return Cp(data);
                                  }),
                       [] { return std::string("CP +10000 成功"); });
  entries.emplace_back("CP Max",
                       OnGameData("----Nv1DebugMenuRegistry.ExecuteGrantCpMax---- 2026-07-30 Kf ",
                                  [](GameData& data) {
                                    data.RestoreCP(MaxAmount);
                                    return Cp(data);
                                  }),
                       [] { return std::string("CP 已达上限"); });
  entries.emplace_back("金钱CP=0",
                       OnGameData("----Nv1DebugMenuRegistry.ExecuteResetMoneyAndCpToZero---- 2026-07-29 Kf ",
                                  [](GameData& data) {
                                    // Both balances change inside one work function, so a single
                                    // save and a single log line cover the pair.
                                    data.RestoreMoney(0);
                                    data.RestoreCP(0);
                                    return Money(data) + ", " + Cp(data);
                                  }),
                       [] { return std::string("金钱与 CP 已清零"); });
  // The speed commands bypass OnGameData: they change the engine's time scale, not the player
  // state, so they work without one and save nothing. The message reads the scale after the
  // change.
  entries.emplace_back("加速+1", [] { return Nv1DebugTimeScaleUtility::TryIncrease(); },
                       [] { return Nv1DebugTimeScaleUtility::BuildCurrentSpeedMessage(); });
  entries.emplace_back("减速-1", [] { return Nv1DebugTimeScaleUtility::TryDecrease(); },
                       [] { return Nv1DebugTimeScaleUtility::BuildCurrentSpeedMessage(); });
  entries.push_back(Toggle("战斗立即胜利", "----Nv1DebugMenuRegistry.ExecuteToggleForceBattleWin---- 2026-07-29 Kf ",
                           "IsForceBattleWin", QxDefine::IsForceBattleWin));
  // The owner's callbacks become the actions themselves. The null message means that no toast
  // follows, and an empty callback leaves a button that does nothing but click.
  entries.emplace_back("评分界面(2按钮)", std::move(tryShowTwoButtonRateView), nullptr);
  entries.emplace_back("评分界面(3按钮)", std::move(tryShowThreeButtonRateView), nullptr);
  entries.push_back(Toggle("我方不扣血", "----Nv1DebugMenuRegistry.ExecuteToggleHeroNoDamage---- 2026-07-31 Kf ",
                           "isDebugHeroNoDamage", QxDefine::isDebugHeroNoDamage));
  entries.push_back(Toggle("敌方不扣血", "----Nv1DebugMenuRegistry.ExecuteToggleEnemyNoDamage---- 2026-07-31 Kf ",
                           "isDebugEnemyNoDamage", QxDefine::isDebugEnemyNoDamage));
  entries.emplace_back(
      "我方满星装备",
      [] {
        std::shared_ptr<GameData> gameData = MainController::GameData();
        int count = 0;
        const bool done = Nv1DebugHeroEquipmentUtility::TryEquipAllHeroesMaxStar(gameData.get(), count);
        // The message builder is a separate closure and cannot see this local count, hence the
        // static. A failure stores 0, so the count of an earlier success does not linger.
        lastEquippedSlotCount = done ? count : 0;
        return done;
      },
      [] {
        // Success with nothing to wear still counts as done, so 0 gets a text of its own; 6 filled
        // slots give "(6件)".
        return lastEquippedSlotCount > 0 ? "我方满星装备完成(" + std::to_string(lastEquippedSlotCount) + "件)"
                                         : std::string("未找到可装备物品");
      });
  return entries;
}

}  // namespace nv1::game
