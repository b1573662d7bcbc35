/*
 * Closes the trailing fraction on the target, by about 0.01 per frame at 60 frames a second.
 */
#include "src/battle/QxHPBar.h"

#include "engine/core/Time.h"
#include "src/app/QxCommon.h"

namespace nv1::game {

void QxHPBar::DoLogic() {
  if (currentPercent == targetPercent) return;
  currentPercent =
      QxCommon::CloseTo(currentPercent, targetPercent, SourcePercentStepPerFrame * SourceLogicFrameRate * Time::deltaTime());
}

}  // namespace nv1::game
