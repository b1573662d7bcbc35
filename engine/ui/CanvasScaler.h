#pragma once
// Sets the scale factor of the root canvas on its object every frame:
//   ConstantPixelSize    the scaler's own scale factor
//   ScaleWithScreenSize  the reference resolution is stretched to the screen: with
//                        MatchWidthOrHeight the factor blends the width ratio (match 0) and the
//                        height ratio (match 1) on a log scale; Expand takes the smaller ratio
//                        (the whole reference stays visible), Shrink the larger.
// It also hands the canvas its reference pixels per unit (sprites' native size).
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace nv1 {

enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

class CanvasScaler final : public Component {
  NV1_COMPONENT(CanvasScaler)

 public:
  CanvasScaler() { SkipFrameCallbacks(); }

  void Reflect(Reflector& r) override;
  ScaleMode uiScaleMode() const { return mode_; }
  void SetUiScaleMode(ScaleMode m) { mode_ = m; }
  float scaleFactor() const { return scaleFactor_; }
  void SetScaleFactor(float f) { scaleFactor_ = f; }
  Vector2 referenceResolution() const { return referenceResolution_; }
  void SetReferenceResolution(Vector2 r) { referenceResolution_ = r; }
  ScreenMatchMode screenMatchMode() const { return matchMode_; }
  void SetScreenMatchMode(ScreenMatchMode m) { matchMode_ = m; }
  float matchWidthOrHeight() const { return match_; }
  void SetMatchWidthOrHeight(float m) { match_ = Clamp01(m); }
  float referencePixelsPerUnit() const { return referencePixelsPerUnit_; }
  void SetReferencePixelsPerUnit(float ppu) { referencePixelsPerUnit_ = ppu; }

  // The factor for a screen (or viewport) of that many pixels.
  float ComputeScaleFactor(Vector2 screenSize) const;

 private:
  ScaleMode mode_ = ScaleMode::ConstantPixelSize;
  float scaleFactor_ = 1;
  Vector2 referenceResolution_{800, 600};
  ScreenMatchMode matchMode_ = ScreenMatchMode::MatchWidthOrHeight;
  float match_ = 0;
  float referencePixelsPerUnit_ = 100;
};

}  // namespace nv1
