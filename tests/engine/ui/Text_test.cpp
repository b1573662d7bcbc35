// The text component: measures in canvas units that follow every change at once, whatever
// the canvas scale; dirty callbacks inside the setters; drawn glyphs where the layout puts
// them, rasterised for the canvas's density.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/FixedAdvanceMeasurer.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace nv1 {
namespace {

// Remembers the density glyphs were asked for.
class DensityProbe : public FixedAdvanceMeasurer {
 public:
  bool GetGlyphQuad(char32_t c, int size, FontStyle style, float ppu, GlyphQuad& out) override {
    lastPixelsPerUnit = ppu;
    return FixedAdvanceMeasurer::GetGlyphQuad(c, size, style, ppu, out);
  }
  float lastPixelsPerUnit = 0;
};

class TextTest : public testing::UiFixture {
 protected:
  Text* MakeText(Rect r, const std::string& s, int size = 20) {
    if (!canvas) canvas = MakeCanvas();
    auto* t = MakeRect("text", canvas->sceneObject(), r)->sceneObject()->AddComponent<Text>();
    t->SetFont(std::make_shared<FixedAdvanceMeasurer>());
    t->SetFontSize(size);
    t->SetText(s);
    return t;
  }
  Canvas* canvas = nullptr;
};

TEST_F(TextTest, PreferredSizesAreCanvasUnitsAtEveryScale) {
  struct Case {
    const char* text;
    int size;
    FontStyle style;
    HorizontalWrapMode wrap;
    float rectWidth;
    float width, height;
  };
  const Case cases[] = {
      {"abcd", 20, FontStyle::Normal, HorizontalWrapMode::Wrap, 200, 40, 24},
      {"abcd", 20, FontStyle::Bold, HorizontalWrapMode::Wrap, 200, 48, 24},
      {"abcd", 32, FontStyle::BoldAndItalic, HorizontalWrapMode::Wrap, 200, 76.8f, 38.4f},
      // The height wraps at the rectangle's width; the width never does.
      {"aa bb cc", 10, FontStyle::Normal, HorizontalWrapMode::Wrap, 24, 40, 36},
      {"aa bb cc", 10, FontStyle::Normal, HorizontalWrapMode::Overflow, 24, 40, 12},
      {"one\ntwo three", 10, FontStyle::Italic, HorizontalWrapMode::Wrap, 1000, 45, 24},
  };
  for (float scale : {1.0f, 2.0f, 0.75f}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.text) + " at scale " + std::to_string(scale));
      Fresh();
      canvas = MakeCanvas();
      canvas->SetScaleFactor(scale);
      Text* t = MakeText({0, 0, c.rectWidth, 50}, c.text, c.size);
      t->SetFontStyle(c.style);
      t->SetHorizontalOverflow(c.wrap);
      EXPECT_FLOAT_EQ(t->preferredWidth(), c.width);
      EXPECT_FLOAT_EQ(t->preferredHeight(), c.height);
      EXPECT_FLOAT_EQ(t->pixelsPerUnit(), scale);
    }
  }
}

TEST_F(TextTest, ChangesAreMeasuredAtOnce) {
  Text* t = MakeText({0, 0, 1000, 50}, "abc");
  EXPECT_FLOAT_EQ(t->preferredWidth(), 30);
  t->SetText("abcdef");
  EXPECT_FLOAT_EQ(t->preferredWidth(), 60);
  t->SetFontSize(10);
  EXPECT_FLOAT_EQ(t->preferredWidth(), 30);
  t->SetFontStyle(FontStyle::Bold);
  EXPECT_FLOAT_EQ(t->preferredWidth(), 36);
  t->SetText("aa bb");
  t->SetFontStyle(FontStyle::Normal);
  EXPECT_FLOAT_EQ(t->preferredHeight(), 12);
  t->rectTransform()->SetSizeDelta({12, 50});
  EXPECT_FLOAT_EQ(t->preferredHeight(), 24) << "a narrower rectangle wraps at once";
  t->SetLineSpacing(2);
  EXPECT_FLOAT_EQ(t->preferredHeight(), 36);
  t->SetFont(nullptr);
  EXPECT_FLOAT_EQ(t->preferredWidth(), 0);
}

TEST_F(TextTest, DirtyCallbacksRunInsideTheSetters) {
  Text* t = MakeText({0, 0, 100, 50}, "start");
  std::vector<std::string> seen;
  // Like a right-to-left adapter: it rewrites what the game sets, guarding its own write.
  bool writing = false;
  const int id = t->RegisterDirtyVerticesCallback([&] {
    seen.push_back(t->text());
    if (writing || t->text().rfind("rendered:", 0) == 0) return;
    writing = true;
    t->SetText("rendered:" + t->text());
    writing = false;
  });
  t->SetText("hello");
  EXPECT_EQ(t->text(), "rendered:hello") << "the rewrite happened before SetText returned";
  EXPECT_EQ(seen, (std::vector<std::string>{"hello", "rendered:hello"}));

  seen.clear();
  t->SetText("rendered:hello");  // no change, no callback
  t->SetAlignment(TextAnchor::UpperLeft);
  EXPECT_TRUE(seen.empty());
  t->SetAlignment(TextAnchor::UpperRight);
  t->rectTransform()->SetSizeDelta({80, 50});
  t->SetColor(Color::Black());
  EXPECT_EQ(seen.size(), 3u) << "alignment, rectangle size and colour each announce themselves";

  seen.clear();
  t->UnregisterDirtyVerticesCallback(id);
  t->SetText("quiet");
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(t->text(), "quiet");
}

TEST_F(TextTest, DrawnGlyphsFollowTheLayoutAndTheCanvasDensity) {
  auto probe = std::make_shared<DensityProbe>();
  canvas = MakeCanvas();
  Text* t = MakeText({0, 0, 100, 50}, "a b");
  t->SetFont(probe);
  t->rectTransform()->SetPivot({0, 0});
  t->SetAlignment(TextAnchor::UpperRight);
  const UIMesh& mesh = t->GetMesh();
  ASSERT_EQ(mesh.batches().size(), 1u);
  ASSERT_EQ(mesh.batches()[0].vertices.size(), 8u) << "two glyphs; the space draws nothing";
  // "a b" is 30 wide, right-aligned in 100: the first glyph's pen is at x 70.
  EXPECT_FLOAT_EQ(mesh.batches()[0].vertices[0].position.x, 70 + 1);
  EXPECT_FLOAT_EQ(probe->lastPixelsPerUnit, 1);

  canvas->SetScaleFactor(2);
  t->GetMesh();
  EXPECT_FLOAT_EQ(probe->lastPixelsPerUnit, 2) << "a new canvas scale rebuilds the glyphs";

  t->SetResizeTextForBestFit(true);
  t->SetResizeTextMinSize(4);
  t->SetResizeTextMaxSize(100);
  t->GetMesh();
  EXPECT_EQ(t->cachedTextGenerator().fontSizeUsedForBestFit(), 41) << "1.2 x 41 <= 50 < 1.2 x 42";
  EXPECT_FLOAT_EQ(t->preferredHeight(), 24) << "best fit leaves the preferred size at the font size";
}

}  // namespace
}  // namespace nv1
