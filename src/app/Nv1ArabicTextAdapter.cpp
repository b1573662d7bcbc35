/*
 * Keeps a text drawn in shaped form by a fixed pair of steps: CaptureExternalState takes over what
 * the game changed, then ApplyLogicalState rebuilds the visible text and writes it back. Binding,
 * enabling, dirty vertices and size changes all run the pair in that order; applying first would
 * overwrite new input. The adapter's own writes can set off the same callbacks, and
 * isApplyingRenderedState_ stops that loop. Rendering goes from BuildRenderedText through
 * wrapping, measured with a private text generator, to shaping in Nv1ArabicTextUtility.
 */
#include "src/app/Nv1ArabicTextAdapter.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/ReflectedEnums.h"
#include "src/app/Nv1ArabicTextUtility.h"

namespace nv1::game {

void Nv1ArabicTextAdapter::Initialize(Text* ownerText) {
  if (!ownerText || !ownerText->IsAlive() || ownerText->sceneObject() != sceneObject()) {
    Log::Error("[Nv1ArabicText] 阿拉伯语文字适配器绑定了无效 Text。", sceneObject());
    return;
  }
  targetText_ = ownerText;
  // ApplyLogicalState does nothing without a generator, so it has to exist before the calls below.
  if (!measurementGenerator_) measurementGenerator_ = std::make_unique<TextGenerator>();
  CaptureExternalState();
  RegisterDirtyCallback();
  ApplyLogicalState();
}

void Nv1ArabicTextAdapter::OnEnable() {
  // Lets an adapter that was never initialized find the text on its own object. The capture that
  // follows picks up changes made while the adapter was disabled and not listening.
  FindReferences();
  CaptureExternalState();
  RegisterDirtyCallback();
  ApplyLogicalState();
}

// Only the listening stops; the text keeps its rendered form.
void Nv1ArabicTextAdapter::OnDisable() { UnregisterDirtyCallback(); }

void Nv1ArabicTextAdapter::OnDestroy() { UnregisterDirtyCallback(); }

void Nv1ArabicTextAdapter::OnRectTransformDimensionsChange() {
  if (isApplyingRenderedState_) return;
  FindReferences();
  CaptureExternalState();
  ApplyLogicalState();
}

void Nv1ArabicTextAdapter::OnTextDirty() {
  if (isApplyingRenderedState_) return;
  CaptureExternalState();
  ApplyLogicalState();
}

void Nv1ArabicTextAdapter::FindReferences() {
  if (!targetText_) targetText_ = sceneObject()->GetComponent<Text>();
  if (!measurementGenerator_) measurementGenerator_ = std::make_unique<TextGenerator>();
}

void Nv1ArabicTextAdapter::RegisterDirtyCallback() {
  Text* text = targetText_.get();
  // Initialize may run while the component is inactive; the registration is then left to OnEnable.
  // The flag keeps a second call from registering twice.
  if (isDirtyCallbackRegistered_ || !text || !isActiveAndEnabled()) return;
  dirtyCallbackId_ = text->RegisterDirtyVerticesCallback([this] { OnTextDirty(); });
  callbackText_ = text;
  isDirtyCallbackRegistered_ = true;
}

void Nv1ArabicTextAdapter::UnregisterDirtyCallback() {
  if (!isDirtyCallbackRegistered_) return;
  // Uses the text the id was issued by, not targetText_. The flag is cleared below even when that
  // text is gone, so a later enable can register again.
  if (Text* text = callbackText_.get()) text->UnregisterDirtyVerticesCallback(dirtyCallbackId_);
  callbackText_.reset();
  isDirtyCallbackRegistered_ = false;
}

void Nv1ArabicTextAdapter::CaptureExternalState() {
  Text* text = targetText_.get();
  if (!text || isApplyingRenderedState_) return;
  // Text and alignment are judged separately. If UpperLeft was rendered as UpperRight and the game
  // sets only a new string, UpperRight is recognised as the adapter's own and the logical
  // alignment stays UpperLeft; otherwise it would be mirrored back on each change.
  if (!hasLogicalState_ || text->text() != renderedText_) logicalText_ = text->text();
  if (!hasLogicalState_ || text->alignment() != renderedAlignment_) logicalAlignment_ = text->alignment();
  hasLogicalState_ = true;
}

void Nv1ArabicTextAdapter::ApplyLogicalState() {
  Text* text = targetText_.get();
  if (!text || !hasLogicalState_ || !measurementGenerator_) return;
  std::string rendered = BuildRenderedText(logicalText_);
  // Only paragraphs are mirrored: a label that truncates or does not wrap keeps its designed place.
  const bool paragraph = text->horizontalOverflow() == HorizontalWrapMode::Wrap &&
                         text->verticalOverflow() == VerticalWrapMode::Overflow;
  const TextAnchor alignment = paragraph && Nv1ArabicTextUtility::ContainsArabicScript(logicalText_)
                                   ? MirrorHorizontalAlignment(logicalAlignment_)
                                   : logicalAlignment_;
  // Nothing is written when the text already looks right, which spares another dirty round, but
  // the records are still updated because the next capture compares against them.
  if (text->text() == rendered && text->alignment() == alignment) {
    renderedText_ = std::move(rendered);
    renderedAlignment_ = alignment;
    return;
  }
  // The destructor clears the flag even if a setter throws; left set, it would make the adapter
  // ignore all later changes.
  struct ClearOnExit {
    bool& flag;
    ~ClearOnExit() { flag = false; }
  } clear{isApplyingRenderedState_};
  isApplyingRenderedState_ = true;
  text->SetAlignment(alignment);
  renderedAlignment_ = alignment;
  text->SetText(rendered);
  renderedText_ = std::move(rendered);
}

std::string Nv1ArabicTextAdapter::BuildRenderedText(std::string_view source) {
  // Every line of a text with Arabic reads right to left, also a line without Arabic letters.
  const bool arabic = Nv1ArabicTextUtility::ContainsArabicScript(source);
  std::string out;
  bool first = true;
  // Lines are broken in reading order and only then shaped. Shaping the whole text first would put
  // it in visual order, and a break would then send the end of the sentence to the top line.
  for (const std::string& logical : Nv1ArabicTextUtility::SplitLogicalLines(source)) {
    for (const std::string& line : WrapLogicalLine(logical)) {
      // A flag is used rather than a test for empty output, so a leading empty line keeps its
      // break: "\nab" stays two lines.
      if (!first) out.push_back('\n');
      first = false;
      out += arabic ? Nv1ArabicTextUtility::ShapeLineOfArabicText(line) : line;
    }
  }
  return out;
}

std::vector<std::string> Nv1ArabicTextAdapter::WrapLogicalLine(std::string_view line) {
  Text* text = targetText_.get();
  const RectTransform* rect = text ? text->rectTransform() : nullptr;
  // Without a rectangle or before layout the width is 0 and the line stays whole; the size change
  // callback renders again once there is a width.
  const float width = rect ? rect->rect().width : 0;
  // A best-fit text is broken by its layout at the size it picks (it reads the shaped line back
  // in reading order); lines broken here at the largest size would hold it to their count.
  if (!text || width <= 0 || text->horizontalOverflow() != HorizontalWrapMode::Wrap || text->resizeTextForBestFit() ||
      line.empty())
    return {std::string(line)};
  return Nv1ArabicTextUtility::WrapLogicalLine(
      line, [this, width](const std::string& candidate) { return DoesLogicalLineFit(candidate, width); });
}

bool Nv1ArabicTextAdapter::DoesLogicalLineFit(std::string_view candidate, float width) {
  Text* text = targetText_.get();
  // Without the means to measure, everything fits, so no line is broken.
  if (!text || !measurementGenerator_) return true;
  TextGenerationSettings settings = text->GetGenerationSettings({width, 0});
  settings.horizontalOverflow = HorizontalWrapMode::Overflow;  // measure the whole line, unwrapped
  // Measured in shaped form, because joined letter forms differ in width from the plain letters.
  const std::string shaped = Nv1ArabicTextUtility::ShapeForLegacyText(candidate);
  const float pixels = measurementGenerator_->GetPreferredWidth(shaped, settings);
  // Pixels are converted to the rectangle's units: 300 pixels at 2 per unit are 150 and fit a
  // width of 150. The lower bound avoids a division by zero, and 0.01 absorbs rounding.
  return pixels / std::max(text->pixelsPerUnit(), 0.0001f) <= width + 0.01f;
}

TextAnchor Nv1ArabicTextAdapter::MirrorHorizontalAlignment(TextAnchor anchor) {
  const int value = int(anchor);
  if (value < 0 || value > 8) return anchor;
  // Values run in rows of three, left to right: the first term is the start of the row, the second
  // the mirrored column. So 3 becomes 5, 5 becomes 3 and 4 stays.
  return TextAnchor(value / 3 * 3 + (2 - value % 3));
}

void Nv1ArabicTextAdapter::Reflect(Reflector& r) {
  // The captured state travels with a clone, so a copy of an adapted text keeps its logical
  // text rather than taking the shaped one for new input.
  r.Field("logicalText", logicalText_);
  r.Field("renderedText", renderedText_);
  r.Field("logicalAlignment", logicalAlignment_, kTextAnchorMembers);
  r.Field("renderedAlignment", renderedAlignment_, kTextAnchorMembers);
  r.Field("hasLogicalState", hasLogicalState_);
  // The callback registration and the applying flag are not listed, as they belong to this
  // instance; a clone registers its own callback when enabled.
  r.Field("targetText", targetText_);
}

}  // namespace nv1::game
