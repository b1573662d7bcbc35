#pragma once
// How one talent point of the talent screen looks: closed, open, previewed (tapped once), chosen
// and not yet paid, learned.
#include <cstdint>

namespace nv1::game {

enum class Nv1TalentPointState : int32_t { Unopen = 0, Normal = 1, Preview = 2, Confirm = 3, Learned = 4 };

}  // namespace nv1::game
