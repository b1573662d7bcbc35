#pragma once
// Whole amounts as the player reads them in lists: Latin digits in groups of three, joined by
// the display language's group separator (one rule for every amount and every language):
//   EN SC TC JA KO AR  ","       5,000   (Arabic keeps the Latin digits the game draws)
//   DE ES PT ID        "."       5.000
//   FR                 no-break space  5 000
// A negative amount starts with "-". Headers and counters that show plain digits do not use it.
#include <cstdint>
#include <string>
#include <string_view>

#include "src/app/Qx_Language_Type.h"

namespace nv1::game {

class Nv1AmountFormat {
 public:
  static std::string_view GroupSeparator(Qx_Language_Type language);
  static std::string Grouped(int64_t amount, Qx_Language_Type language);
  // In the current display language.
  static std::string Grouped(int64_t amount);
};

}  // namespace nv1::game
