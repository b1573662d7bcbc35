#pragma once
// Tolerant comparison of two images for golden-image tests: a pixel differs when any channel
// is further apart than the tolerance, and the images match when few enough pixels differ.
// Rasterisers disagree by a pixel along edges and by rounding inside; a tolerance absorbs
// that without hiding a wrong colour or a misplaced shape.
#include <memory>
#include <string>

#include "engine/render/Texture.h"

namespace nv1 {

struct ImageCompareOptions {
  int channelTolerance = 8;             // 0..255, per channel
  double maxDifferingFraction = 0.005;  // of all pixels
  // Fully transparent pixels compare equal whatever their colour bytes hold.
  bool ignoreColourOfTransparent = true;
};

struct ImageCompareResult {
  bool sizesMatch = false;
  int differingPixels = 0;
  int totalPixels = 0;
  int largestChannelDifference = 0;
  bool matches = false;
  // Red where pixels differ, a faded copy of the expected image elsewhere; null on a size mismatch.
  std::shared_ptr<Texture> diff;
  std::string Describe() const;
};

ImageCompareResult CompareImages(const Texture& actual, const Texture& expected, const ImageCompareOptions& options = {});

}  // namespace nv1
