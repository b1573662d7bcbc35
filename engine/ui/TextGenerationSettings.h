#pragma once
// How a text is to be laid out: the font and its size and style, the line spacing, the
// alignment inside its rectangle, what happens at the rectangle's edges and best fit.
#include <memory>

#include "engine/core/Math.h"
#include "engine/ui/TextMeasurer.h"

namespace nv1 {

// The nine alignments, numbered row by row from the top.
enum class TextAnchor {
  UpperLeft = 0,
  UpperCenter = 1,
  UpperRight = 2,
  MiddleLeft = 3,
  MiddleCenter = 4,
  MiddleRight = 5,
  LowerLeft = 6,
  LowerCenter = 7,
  LowerRight = 8,
};

// Wrap breaks lines at the rectangle's width; Overflow lets them run past it.
enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
// Truncate drops the lines that do not fit the rectangle's height; Overflow draws them all.
enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };

struct TextGenerationSettings {
  std::shared_ptr<TextMeasurer> font;
  int fontSize = 14;
  FontStyle fontStyle = FontStyle::Normal;
  float lineSpacing = 1;
  TextAnchor textAnchor = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  bool resizeTextForBestFit = false;
  int resizeTextMinSize = 10;
  int resizeTextMaxSize = 40;
  // The rectangle's size in units; a width of 0 or less never wraps.
  Vector2 generationExtents;
  // The rectangle's pivot: lines are placed relative to it, as the rectangle's local origin.
  Vector2 pivot{0.5f, 0.5f};
  // Device pixels per unit. Layout happens in units; the generator's preferred sizes are
  // reported in pixels (units x scaleFactor), and glyphs are rasterised for this density.
  float scaleFactor = 1;

  bool operator==(const TextGenerationSettings&) const = default;
};

}  // namespace nv1
