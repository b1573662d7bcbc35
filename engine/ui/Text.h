#pragma once
// A text drawn in its rectangle through its font (any TextMeasurer: a real font, or the
// fixed-advance measurer). The layout lives in TextGenerator; see there for line breaking and
// the measures.
//
// Preferred width and height are in canvas units, independent of the canvas's scale factor,
// and always follow the current properties and rectangle: a text read right after a setter
// is measured anew. The preferred height wraps at the rectangle's current width when the text
// wraps. Best fit only changes the size that is drawn.
//
// Glyphs are drawn one code point at a time where the layout places them; a non-spacing mark
// over (or under) the glyph before it, since shaped text puts each mark right after its letter.
//
// Every setter that changes what is drawn marks the geometry dirty, which runs the dirty
// callbacks before the setter returns (see Graphic).
#include <memory>
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/TextGenerator.h"

namespace nv1 {

class Text final : public Graphic, public ILayoutElement {
  NV1_COMPONENT(Text)

 public:
  static constexpr Color kDefaultColor{50.0f / 255.0f, 50.0f / 255.0f, 50.0f / 255.0f, 1.0f};

  Text();

  void Reflect(Reflector& r) override;
  const std::string& text() const { return text_; }
  void SetText(std::string value);
  const std::shared_ptr<TextMeasurer>& font() const { return font_; }
  void SetFont(std::shared_ptr<TextMeasurer> font);
  int fontSize() const { return fontSize_; }
  void SetFontSize(int size);
  FontStyle fontStyle() const { return fontStyle_; }
  void SetFontStyle(FontStyle style);
  TextAnchor alignment() const { return alignment_; }
  void SetAlignment(TextAnchor anchor);
  HorizontalWrapMode horizontalOverflow() const { return horizontalOverflow_; }
  void SetHorizontalOverflow(HorizontalWrapMode mode);
  VerticalWrapMode verticalOverflow() const { return verticalOverflow_; }
  void SetVerticalOverflow(VerticalWrapMode mode);
  float lineSpacing() const { return lineSpacing_; }
  void SetLineSpacing(float spacing);
  bool resizeTextForBestFit() const { return bestFit_; }
  void SetResizeTextForBestFit(bool v);
  int resizeTextMinSize() const { return bestFitMin_; }
  void SetResizeTextMinSize(int size);
  int resizeTextMaxSize() const { return bestFitMax_; }
  void SetResizeTextMaxSize(int size);

  // Device pixels per unit: the canvas's scale factor (1 without a canvas).
  float pixelsPerUnit() const;
  // The text's settings for a rectangle of the given size (its pivot, its canvas's scale).
  TextGenerationSettings GetGenerationSettings(Vector2 extents) const;
  // The generator of what is drawn (populated when the geometry is built).
  const TextGenerator& cachedTextGenerator() const { return generator_; }

  float minWidth() const override { return 0; }
  float preferredWidth() const override;
  float flexibleWidth() const override { return -1; }
  float minHeight() const override { return 0; }
  float preferredHeight() const override;
  float flexibleHeight() const override { return -1; }
  int layoutPriority() const override { return 0; }

 protected:
  void OnPopulateMesh(UIMesh& mesh) override;
  bool IsMeshStale() const override;

 private:
  struct Measure {
    bool valid = false;
    std::string text;
    TextGenerationSettings settings;
    float value = 0;
  };
  template <class T>
  void Assign(T& field, T value);
  float Measured(Measure& cache, const TextGenerationSettings& s, bool height) const;

  std::string text_;
  std::shared_ptr<TextMeasurer> font_;
  int fontSize_ = 14;
  FontStyle fontStyle_ = FontStyle::Normal;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow_ = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow_ = VerticalWrapMode::Truncate;
  float lineSpacing_ = 1;
  bool bestFit_ = false;
  int bestFitMin_ = 10;
  int bestFitMax_ = 40;

  TextGenerator generator_;
  mutable Measure widthCache_, heightCache_;
  float builtPixelsPerUnit_ = 0;
  uint64_t builtGeneration_ = 0;
};

}  // namespace nv1
