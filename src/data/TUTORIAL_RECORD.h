#pragma once
// Bit numbers of GameData::tutorialRecord; a set bit means that tutorial is done.
#include <cstdint>

namespace nv1::game {

enum class TUTORIAL_RECORD : int32_t {
  TUTORIAL_RECORD_GANG = 0,
  TUTORIAL_RECORD_TRAIN = 1,
  TUTORIAL_RECORD_FAME = 2,
};

}  // namespace nv1::game
