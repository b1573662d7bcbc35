#include "src/data/QxAchievement.h"

#include "src/data/Nv1BinaryReaderExtensions.h"

namespace nv1::game {

void QxAchievement::InitFromBinaryReader(Nv1BinaryReader& reader) {
  achId = reader.ReadInt32();
  gcAchiId = reader.ReadString();
  conditionType = static_cast<CONDITION_TYPE>(reader.ReadInt32());
  const std::vector<int32_t> values1 = Nv1BinaryReaderExtensions::ReadInt32Array(reader);
  conditionValue1.insert(conditionValue1.end(), values1.begin(), values1.end());
  const std::vector<int32_t> values2 = Nv1BinaryReaderExtensions::ReadInt32Array(reader);
  conditionValue2.insert(conditionValue2.end(), values2.begin(), values2.end());
  bufferTarget = static_cast<JOB>(reader.ReadInt32());
  name = reader.ReadString();
  details = reader.ReadString();
  bufferDetails = reader.ReadString();
  for (float* field : {&addHpPercent, &addHp, &addApPercent, &addAp, &addDpPercent, &addDp, &addCri, &addCriDmg,
                       &addAtkSpd, &addCoolDown, &addRecoverAuto, &addRebornSkillCollDown, &addRebornTime, &addDogAtk,
                       &addMoney, &addCP, &addArenaEnemyPro, &addEnemyPro}) {
    *field = static_cast<float>(reader.ReadInt32());
  }
}

}  // namespace nv1::game
