#pragma once
// The width and height of a template's source content, in source units, on the template's
// root. It sizes a battle character (and through its width the warning range) and the target
// marker. Valid only when both sides exceed the smallest positive float.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace nv1::game {

class Nv1FlashStateInfo final : public Component {
  NV1_COMPONENT(Nv1FlashStateInfo)

 public:
  Nv1FlashStateInfo() { SkipFrameCallbacks(); }

  bool HasSourceContentSize() const { return IsValidSourceContentSize(sourceContentSize); }
  // The size when valid; otherwise (0, 0) and false.
  bool TryGetSourceContentSize(Vector2& contentSize) const;
  // The baking tool's setter; an invalid pair is stored as (0, 0).
  void SetSourceContentSizeForEditor(float sourceContentWidth, float sourceContentHeight);
  static bool IsValidSourceContentSize(Vector2 size);

  void Reflect(Reflector& r) override;

 private:
  Vector2 sourceContentSize;
};

}  // namespace nv1::game
