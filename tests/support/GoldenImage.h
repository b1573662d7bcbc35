#pragma once
// Compares a rendered picture with its golden image in tests/fixtures. With NV1_UPDATE_GOLDEN set
// the picture becomes the new golden image (look at it before committing). On a mismatch the
// difference is saved beside the picture in the test's temporary folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/render/ImageCompare.h"
#include "engine/render/Texture.h"

namespace nv1::testing {

// actualPath: the picture as written; golden: a path below tests/fixtures, e.g. "render/x.png".
inline void ExpectMatchesGolden(const std::string& actualPath, const std::string& golden) {
  const std::filesystem::path goldenPath = std::filesystem::path(NV1_FIXTURES_DIR) / golden;
  if (std::getenv("NV1_UPDATE_GOLDEN")) {
    std::filesystem::create_directories(goldenPath.parent_path());
    std::filesystem::copy_file(actualPath, goldenPath, std::filesystem::copy_options::overwrite_existing);
  }
  auto actual = Texture::LoadFile(actualPath);
  ASSERT_NE(actual, nullptr) << actualPath;
  auto expected = Texture::LoadFile(goldenPath.string());
  ASSERT_NE(expected, nullptr) << goldenPath;
  ImageCompareResult result = CompareImages(*actual, *expected);
  if (!result.matches && result.diff)
    result.diff->SavePng((std::filesystem::path(actualPath).replace_extension("").string()) + "_diff.png");
  EXPECT_TRUE(result.matches) << result.Describe() << " (actual: " << actualPath << ")";
}

}  // namespace nv1::testing
