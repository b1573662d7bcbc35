// Texts drawn with real fonts on the software device: the ink of Latin, CJK and Arabic
// presentation forms lands inside the text's rectangle, as wide as the text measures, in the
// text's colour; synthetic bold inks more.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/SoftwareRenderDevice.h"
#include "engine/ui/CanvasDrawing.h"
#include "engine/ui/FontTestFiles.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTestSupport.h"

namespace nv1 {
namespace {

struct Ink {
  int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
  int pixels = 0;
  bool foreign = false;  // a lit pixel that is not the text's colour
};

class FontRenderingTest : public testing::UiFixture {
 protected:
  Ink Draw(const std::string& value, FontStyle style, Text** made = nullptr) {
    device_ = SoftwareRenderDevice::Create(Screen::width(), Screen::height());
    Canvas* canvas = MakeCanvas();
    RectTransform* rt = MakeRect("label", canvas->sceneObject(), Rect(100, 300, 600, 120));
    Text* text = rt->sceneObject()->AddComponent<Text>();
    text->SetFont(font_);
    text->SetFontSize(40);
    text->SetFontStyle(style);
    text->SetAlignment(TextAnchor::MiddleLeft);
    text->SetColor(Color(1, 0.5f, 0, 1));
    text->SetText(value);
    if (made) *made = text;
    device_->Clear(Color::Black());
    CanvasDrawing::DrawAll(*device_);
    auto shot = device_->ReadPixels(nullptr);
    Ink ink;
    for (int y = 0; y < shot->height(); ++y)
      for (int x = 0; x < shot->width(); ++x) {
        const Color32 p = shot->GetPixel(x, y);
        if (p.r < 64) continue;
        ++ink.pixels;
        ink.left = std::min(ink.left, x);
        ink.right = std::max(ink.right, x);
        ink.top = std::min(ink.top, y);
        ink.bottom = std::max(ink.bottom, y);
        // Orange at any coverage: green is half of red, blue stays dark.
        if (std::abs(int(p.g) * 2 - int(p.r)) > 8 || p.b > 8) ink.foreign = true;
      }
    return ink;
  }

  std::shared_ptr<Font> font_ = testing::LatinFontWithFallbacks();
  std::unique_ptr<SoftwareRenderDevice> device_;
};

TEST_F(FontRenderingTest, GlyphsOfEveryScriptInkInsideTheRectangleAsWideAsMeasured) {
  const char* texts[] = {
      "Stage 12 Clear",
      "\xE7\xAC\xAC\xE5\x8D\x81\xE4\xBA\x8C\xE5\x85\xB3 \xED\x81\xB4\xEB\xA6\xAC\xEC\x96\xB4",  // CJK, Hangul
      "\xEF\xBB\xA3\xEF\xBA\xAE\xEF\xBA\xA4\xEF\xBA\x91\xEF\xBA\x8E 12",  // presentation forms
  };
  for (const char* value : texts) {
    SCOPED_TRACE(value);
    Fresh();
    Text* text = nullptr;
    const Ink ink = Draw(value, FontStyle::Normal, &text);
    ASSERT_GT(ink.pixels, 200);
    EXPECT_FALSE(ink.foreign);
    // The rectangle spans x 100..700 and, from the top of the 750-high screen, y 330..450.
    EXPECT_GE(ink.left, 100);
    EXPECT_LE(ink.left, 106);
    EXPECT_LE(ink.right, 700);
    EXPECT_GE(ink.top, 330);
    EXPECT_LE(ink.bottom, 450);
    // Vertically centred: the ink's middle is near the rectangle's.
    EXPECT_NEAR((ink.top + ink.bottom) / 2.0, 390, 14);
    // What is drawn is as wide as what layouts are told.
    EXPECT_NEAR(float(ink.right + 1 - ink.left), text->preferredWidth(), 6);
  }
}

TEST_F(FontRenderingTest, SyntheticBoldInksMore) {
  const Ink normal = Draw("Heavy Metal", FontStyle::Normal);
  Fresh();
  const Ink bold = Draw("Heavy Metal", FontStyle::Bold);
  EXPECT_GT(bold.pixels, normal.pixels * 5 / 4);
  EXPECT_GT(bold.right - bold.left, normal.right - normal.left);
}

}  // namespace
}  // namespace nv1
