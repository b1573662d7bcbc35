/*
 * Checks that single faces cut out of a font collection are complete fonts with the right family
 * name, and that unusable input raises PackError.
 */
#include "apps/nv1-pack/FontCollection.h"

#include <gtest/gtest.h>

#include "apps/nv1-pack/PackContext.h"

namespace nv1::pack {
namespace {

// The collection the package's CJK fonts come from (fonts-noto-cjk, installed by install-deps).
constexpr const char* kCollection = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

TEST(FontCollection, EachFaceBecomesAFontOfItsOwn) {
  const std::string ttc = PackContext::ReadFile(kCollection);
  struct Case {
    int face;
    const char* family;
  };
  for (const Case& c : {Case{0, "Noto Sans CJK JP"}, Case{1, "Noto Sans CJK KR"}, Case{2, "Noto Sans CJK SC"},
                        Case{3, "Noto Sans CJK TC"}}) {
    const std::string font = ExtractCollectionFace(ttc, c.face, kCollection);
    // The first four bytes are the font's own signature, so the result no longer starts with the
    // collection's header.
    EXPECT_EQ(font.substr(0, 4), "OTTO") << "a CFF-flavoured OpenType font";
    EXPECT_EQ(FontFamilyName(font), c.family);
  }
}

TEST(FontCollection, DamagedOrWrongInputIsRefused) {
  const std::string ttc = PackContext::ReadFile(kCollection);
  // Three separate refusals: a face number past the last one, a lone font's header where a
  // collection is expected, and a collection cut to its first 4096 bytes.
  EXPECT_THROW(ExtractCollectionFace(ttc, 99, kCollection), PackError);
  EXPECT_THROW(ExtractCollectionFace("OTTO....", 0, "x.otf"), PackError);
  EXPECT_THROW(ExtractCollectionFace(ttc.substr(0, 4096), 0, kCollection), PackError) << "tables past the end";
}

}  // namespace
}  // namespace nv1::pack
