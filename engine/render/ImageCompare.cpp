/*
 * Compares two textures channel by channel, counts the pixels beyond the tolerance, and paints a
 * diff image alongside. The match is decided after the loop, from the count and the allowed
 * fraction.
 */
#include "engine/render/ImageCompare.h"

#include <algorithm>
#include <cstdlib>

namespace nv1 {

std::string ImageCompareResult::Describe() const {
  if (!sizesMatch) return "image sizes differ";
  return std::to_string(differingPixels) + " of " + std::to_string(totalPixels) +
         " pixels differ (largest channel difference " + std::to_string(largestChannelDifference) + ")";
}

ImageCompareResult CompareImages(const Texture& actual, const Texture& expected, const ImageCompareOptions& options) {
  ImageCompareResult result;
  if (actual.width() != expected.width() || actual.height() != expected.height() || actual.pixels().empty() ||
      expected.pixels().empty()) {
    // Images of different size, or without pixels, return before sizesMatch is set and get no diff
    // image.
    return result;
  }
  result.sizesMatch = true;
  result.totalPixels = actual.width() * actual.height();
  result.diff = std::make_shared<Texture>(actual.width(), actual.height());
  const auto& a = actual.pixels();
  const auto& e = expected.pixels();
  auto& d = result.diff->mutablePixels();
  for (size_t i = 0; i + 3 < a.size(); i += 4) {
    int worst = 0;
    // This applies when both alphas are 0; if one pixel is visible, its colour counts too.
    if (options.ignoreColourOfTransparent && a[i + 3] == 0 && e[i + 3] == 0) {
      worst = 0;
    } else {
      for (int c = 0; c < 4; ++c) worst = std::max(worst, std::abs(int(a[i + c]) - int(e[i + c])));
    }
    result.largestChannelDifference = std::max(result.largestChannelDifference, worst);
    if (worst > options.channelTolerance) {
      ++result.differingPixels;
      d[i] = 255, d[i + 1] = 0, d[i + 2] = 0, d[i + 3] = 255;
    } else {
      // Accepted pixels show the expected image faded into 128 to 191, so the pure red of a
      // differing pixel stands out.
      for (int c = 0; c < 3; ++c) d[i + c] = uint8_t(128 + e[i + c] / 4);
      d[i + 3] = 255;
    }
  }
  result.diff->Touch();
  // The allowance is cut to whole pixels: a fraction of 0.01 of 250 pixels is 2.5 and permits 2.
  result.matches = result.differingPixels <= int(options.maxDifferingFraction * result.totalPixels);
  return result;
}

}  // namespace nv1
