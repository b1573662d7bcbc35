// The text component: measures in canvas units that follow every change at once, whatever
// the canvas scale; dirty callbacks inside the setters; drawn glyphs where the layout puts
// them, rasterised for the canvas's density.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/Utf8.h"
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

// Fixed-advance glyphs plus two marks that advance by nothing and sit where a real Arabic font
// puts them: fatha right of the pen and above short letters, kasra right of the pen and below
// the baseline. "l" is a tall letter.
class MarkFont : public FixedAdvanceMeasurer {
 public:
  float Advance(char32_t c, int size, FontStyle style) override {
    return IsMark(c) ? 0 : FixedAdvanceMeasurer::Advance(c, size, style);
  }
  bool GetGlyphQuad(char32_t c, int size, FontStyle style, float ppu, GlyphQuad& out) override {
    if (!FixedAdvanceMeasurer::GetGlyphQuad(c == U'l' || IsMark(c) ? U'a' : c, size, style, ppu, out)) return false;
    const float left = c == U'l' ? 1 : IsMark(c) ? 1 : out.corners[0].x;
    const float right = c == U'l' ? 9 : IsMark(c) ? 8 : out.corners[1].x;
    const float bottom = c == 0x064E ? 16 : c == 0x0650 ? -5 : 0;
    const float top = c == U'l' ? 20 : c == 0x064E ? 21 : c == 0x0650 ? -1 : out.corners[2].y;
    out.corners = {Vector2{left, bottom}, Vector2{right, bottom}, Vector2{right, top}, Vector2{left, top}};
    return true;
  }
  static bool IsMark(char32_t c) { return c == 0x064E || c == 0x0650; }
};

struct Box {
  float left, right, bottom, top;
};

TEST_F(TextTest, AMarkIsDrawnCentredOverTheGlyphBeforeItAndClearOfItsInk) {
  struct Case {
    const char* what;
    std::u32string text;
    Box mark;  // relative to the line's baseline and the first glyph's pen
  };
  // Size 20: "a" advances 10 and inks x 1..9, y 0..14.4; clearance 0.07 x 20 = 1.4.
  const Case cases[] = {
      {"over a short letter: centred, the font's height kept", U"a\u064E", {1.5f, 8.5f, 16, 21}},
      {"over a tall letter: lifted clear of it", U"l\u064E", {1.5f, 8.5f, 21.4f, 26.4f}},
      {"under a letter: lowered clear of it", U"a\u0650", {1.5f, 8.5f, -5.4f, -1.4f}},
      {"a second mark stacks over the first", U"a\u064E\u064E", {1.5f, 8.5f, 22.4f, 27.4f}},
      {"on the second letter", U"aa\u064E", {11.5f, 18.5f, 16, 21}},
      {"with nothing before it: where the font puts it", U"\u064Ea", {1, 8, 16, 21}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    canvas = nullptr;
    Text* t = MakeText({0, 0, 200, 100}, Utf8::FromCodePoints(c.text));
    t->SetFont(std::make_shared<MarkFont>());
    t->rectTransform()->SetPivot({0, 0});
    const auto& vertices = t->GetMesh().batches().at(0).vertices;
    ASSERT_EQ(vertices.size(), 4 * c.text.size());
    // The last quad drawn is the mark of every case but the one that starts with it.
    const size_t at = c.text[0] == 0x064E ? 0 : vertices.size() - 4;
    const float baseline = t->cachedTextGenerator().lines().at(0).baseline;
    EXPECT_NEAR(vertices[at].position.x, c.mark.left, 1e-4);
    EXPECT_NEAR(vertices[at + 1].position.x, c.mark.right, 1e-4);
    EXPECT_NEAR(vertices[at].position.y - baseline, c.mark.bottom, 1e-4);
    EXPECT_NEAR(vertices[at + 2].position.y - baseline, c.mark.top, 1e-4);
  }
}

TEST_F(TextTest, AMarkThatStartsALineIsNotPulledToThePreviousLine) {
  Text* t = MakeText({0, 0, 200, 100}, "aa\n\xD9\x8E");
  t->SetFont(std::make_shared<MarkFont>());
  t->rectTransform()->SetPivot({0, 0});
  const auto& vertices = t->GetMesh().batches().at(0).vertices;
  ASSERT_EQ(vertices.size(), 12u);
  EXPECT_NEAR(vertices[8].position.x, 1, 1e-4);
  EXPECT_NEAR(vertices[8].position.y - t->cachedTextGenerator().lines().at(1).baseline, 16, 1e-4);
}

}  // namespace
}  // namespace nv1
