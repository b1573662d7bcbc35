#include "src/data/GameData.h"

#include <algorithm>

#include "engine/core/Errors.h"

namespace nv1::game {

namespace {

void Grant(int32_t& value, int32_t amount, int32_t cap) {
  if (amount < 0) throw ArgumentError("amount must not be negative");
  value = static_cast<int32_t>(std::min<int64_t>(int64_t(value) + amount, cap));
}

bool Spend(int32_t& value, int32_t amount) {
  if (amount < 0) throw ArgumentError("amount must not be negative");
  if (value < amount) return false;
  value -= amount;
  return true;
}

}  // namespace

std::shared_ptr<GameData> GameData::LoadGameData() { return std::make_shared<GameData>(); }

void GameData::SaveGameData(const std::shared_ptr<GameData>& state) {
  if (state) ++saveCountForTests;
}

void GameData::GrantMoney(int32_t amount) { Grant(money_, amount, MAX_MONEY); }
void GameData::GrantCP(int32_t amount) { Grant(cp_, amount, MAX_CP); }
bool GameData::TrySpendMoney(int32_t amount) { return Spend(money_, amount); }
bool GameData::TrySpendCP(int32_t amount) { return Spend(cp_, amount); }

int32_t GameData::GetJoinHeroNum() const {
  return static_cast<int32_t>(
      std::count_if(heroArray.begin(), heroArray.end(), [](const auto& hero) { return hero && hero->isJoin; }));
}

}  // namespace nv1::game
