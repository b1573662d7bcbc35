#pragma once
// Lets the interface's left-to-right text renderer show Arabic. The adapter sits beside a text
// and keeps two versions of it apart:
// - logical: the text and alignment the game sets, in reading order, as the screen was designed;
// - rendered: what the adapter writes back: the text broken into lines by the adapter itself
//   (at the rectangle's width, measured shaped; a best-fit text is left to its layout, which
//   breaks it at the size it picks), each line shaped on its own, and for paragraph
//   texts (wrapping, vertically overflowing) that hold Arabic the alignment mirrored.
// Screens keep setting plain logical texts; every change of the text (its dirty callback) and
// every resize re-renders. Whatever differs from what the adapter last wrote is the game's new
// logical state; the adapter's own writes are recognised and never taken as input.
//
// The font service attaches one to every interface text while the language is Arabic, and to
// the Arabic row of the language picker.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextGenerator.h"

namespace nv1::game {

class Nv1ArabicTextAdapter final : public Component {
  NV1_COMPONENT(Nv1ArabicTextAdapter)

 public:
  Nv1ArabicTextAdapter() { SkipFrameCallbacks(); }

  // Binds the adapter to the text on its own object and renders it; any other text (or none)
  // logs an error and leaves the adapter idle.
  void Initialize(Text* ownerText);

  // The steps of rendering, on the bound text's rectangle and settings.
  std::string BuildRenderedText(std::string_view source);
  std::vector<std::string> WrapLogicalLine(std::string_view line);
  bool DoesLogicalLineFit(std::string_view candidate, float width);
  // Swaps left and right within a row; the centre column and values outside the grid stay.
  static TextAnchor MirrorHorizontalAlignment(TextAnchor anchor);

  void Reflect(Reflector& r) override;

  const std::string& logicalText() const { return logicalText_; }
  const std::string& renderedText() const { return renderedText_; }
  TextAnchor logicalAlignment() const { return logicalAlignment_; }
  TextAnchor renderedAlignment() const { return renderedAlignment_; }
  bool hasLogicalState() const { return hasLogicalState_; }
  Text* targetText() const { return targetText_.get(); }
  bool isDirtyCallbackRegistered() const { return isDirtyCallbackRegistered_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnRectTransformDimensionsChange() override;

 private:
  void FindReferences();
  void CaptureExternalState();
  void ApplyLogicalState();
  void RegisterDirtyCallback();
  void UnregisterDirtyCallback();
  void OnTextDirty();

  std::string logicalText_;
  std::string renderedText_;
  TextAnchor logicalAlignment_ = TextAnchor::MiddleCenter;
  TextAnchor renderedAlignment_ = TextAnchor::MiddleCenter;
  bool hasLogicalState_ = false;
  Ref<Text> targetText_;
  std::unique_ptr<TextGenerator> measurementGenerator_;
  bool isApplyingRenderedState_ = false;
  bool isDirtyCallbackRegistered_ = false;
  Ref<Text> callbackText_;  // the text the callback is registered with
  int dirtyCallbackId_ = 0;
};

}  // namespace nv1::game
