#pragma once
// One active buff or debuff on a character: its value record, the seconds it has left and the
// look of its visual. A character holds at most one own buffer per kind (QxChar::AddBuffer);
// buffers lent by halos live only for the step that lends them.
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "src/anim/QxActorFlashGo.h"
#include "src/data/BUFFER_INFO.h"

namespace nv1::game {

class QxBufferElementInfo;
class QxChar;
class QxWorld;

class QxBuffer {
 public:
  // The character height the stun visual is drawn for; taller characters raise it.
  static constexpr float BUFFER_NORMAL_HEIGHT = 165;

  // target may be null (no stun offset); the visual's row comes from the repository for an own
  // buffer and from the halo's table for a lent one.
  QxBuffer(const BUFFER_INFO& bufferInfo, float leftTime, const QxChar* target, bool isHaloBuffer);

  BUFFER_INFO bufferInfo;
  float leftTime = 0;  // seconds; negative is forever; exactly 0 is finished
  std::shared_ptr<QxBufferElementInfo> bufferElementInfo;
  bool isHaloBuffer = false;
  std::string elementName;  // the visual's animation; empty without a row
  Vector2 elementOffsetPos;
  std::unique_ptr<QxActorFlashGo> effectFlashGo;  // its looping visual on the character, or none

  // Counts down (stopping at 0) and applies the periodic effect of its kind to the target.
  void DoLogic(QxChar& target, float delta, QxWorld* world);
  bool IsFinish() const { return leftTime == 0; }
  bool IsForever() const { return leftTime < 0; }
};

}  // namespace nv1::game
