#pragma once
// The built package in one language, as the game brings it up before a screen opens: the asset
// service on the package, the language chosen with its texts and its font, and a scaled canvas
// of a screen size for templates to be copied under. Start in a fixture's SetUp, Stop in its
// TearDown. Measure tells how a text's words sit in its box with its own font and fit rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/EngineModules.h"
#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextGenerator.h"
#include "src/app/Nv1LanguageFontService.h"
#include "src/app/Nv1LanguageSettings.h"
#include "src/app/QxGameLocaleString.h"
#include "src/app/QxUtility.h"
#include "src/startup/Nv1GameComponents.h"
#include "support/EngineFixture.h"
#include "support/QuillboxTestService.h"

namespace nv1::game::testing {

class LanguagePackage {
 public:
  // The package in `language` on a screen of `screen` pixels, with a canvas scaled from `reference`.
  void Start(Qx_Language_Type language, Vector2 screen, Vector2 reference) {
    EngineModules::Install();
    Nv1GameComponents::Register();
    service_ = StartQuillboxService(NV1_DEMO_PACKAGE);
    ASSERT_TRUE(service_->IsInitialized());
    Nv1LanguageSettings::ApplyResolvedLanguage(language, "test");
    QxGameLocaleString::ResetForTests();
    ASSERT_TRUE(Nv1LanguageFontService::Initialize(language));
    Screen::SetSize(int(screen.x), int(screen.y));
    canvas_ = SceneObject::Create("Canvas", nullptr, TransformKind::Rect);
    canvas_->AddComponent<Canvas>();
    auto* scaler = canvas_->AddComponent<CanvasScaler>();
    scaler->SetUiScaleMode(ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution(reference);
  }
  void Stop() {
    Nv1LanguageFontService::ResetRuntimeState();
    Nv1LanguageSettings::ResetForTests();
    QxGameLocaleString::ResetForTests();
    QxUtility::Configure(nullptr);
    service_.reset();
    canvas_ = nullptr;
  }

  // A copy of the template under the canvas, with the language's font on its texts (null,
  // with a failure, for a template the package lacks).
  SceneObject* Open(const std::string& name) const {
    auto prefab = QxUtility::QxLoadUiPrefab(name);
    EXPECT_NE(prefab, nullptr) << name;
    if (!prefab) return nullptr;
    SceneObject* copy = QxUtility::QxInstantiateUiPrefab(prefab.get(), canvas_);
    Nv1LanguageFontService::ApplyCurrentFontToHierarchy(copy);
    return copy;
  }
  static std::string T(std::string_view key) { return QxGameLocaleString::GetLocaleString(key); }
  SceneObject* canvas() const { return canvas_; }

 private:
  std::shared_ptr<Nv1QuillboxService> service_;
  SceneObject* canvas_ = nullptr;
};

// A test per language on the package, with a canvas of the city's screens (1334x750 scaled from
// 1136x640).
class LanguagePackageTest : public nv1::testing::EngineFixture, public ::testing::WithParamInterface<Qx_Language_Type> {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    package_.Start(GetParam(), {1334, 750}, {1136, 640});
  }
  void TearDown() override {
    package_.Stop();
    EngineFixture::TearDown();
  }
  LanguagePackage package_;
};

// A text's words in one language and how they sit in its box: the ink of every glyph drawn (the
// font's own outlines at the size drawn) against the box, and lines the box would drop.
struct TextFit {
  bool overflows = false;
  int size = 0;   // the size drawn at (best fit's choice)
  int floor = 0;  // the smallest size allowed: three quarters of the text's size
  int droppedLines = 0;
  Rect ink, box;
};

inline TextFit MeasureTextFit(const Text& text) {
  TextFit fit;
  fit.box = text.rectTransform()->rect();
  TextGenerationSettings settings = text.GetGenerationSettings({fit.box.width, fit.box.height});
  TextGenerator generator;
  generator.Populate(text.text(), settings);
  const int drawnLines = generator.lineCount();
  fit.size = text.resizeTextForBestFit() ? generator.fontSizeUsedForBestFit() : text.fontSize();
  fit.floor = int(std::ceil(float(text.fontSize()) * 0.75f));
  settings.fontSize = fit.size;
  settings.resizeTextForBestFit = false;
  settings.verticalOverflow = VerticalWrapMode::Overflow;
  generator.Populate(text.text(), settings);
  fit.droppedLines = generator.lineCount() - drawnLines;
  float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
  for (const TextGlyph& glyph : generator.Glyphs()) {
    GlyphQuad quad;
    if (!TextGenerator::GetGlyphQuad(*settings.font, glyph, fit.size, settings.fontStyle, 1, quad)) continue;
    for (const Vector2& corner : quad.corners) {
      minX = std::min(minX, glyph.pen.x + corner.x);
      maxX = std::max(maxX, glyph.pen.x + corner.x);
      minY = std::min(minY, glyph.pen.y + corner.y);
      maxY = std::max(maxY, glyph.pen.y + corner.y);
    }
  }
  if (maxX < minX) return fit;
  fit.ink = Rect(minX, minY, maxX - minX, maxY - minY);
  const float slack = 1;  // a pixel of antialiasing
  fit.overflows = fit.droppedLines > 0 || minX < fit.box.x - slack || maxX > fit.box.x + fit.box.width + slack ||
                  minY < fit.box.y - slack || maxY > fit.box.y + fit.box.height + slack;
  return fit;
}

// The words of a text that do not fit, told as a failure naming where, what and by how much;
// empty where they fit.
inline std::string DescribeMisfit(const TextFit& fit, const std::string& where, const std::string& words) {
  std::string out;
  auto px = [](float v) { return std::to_string(int(std::lround(v))); };
  if (fit.overflows)
    out += where + ": \"" + words + "\" runs past its box at " + std::to_string(fit.size) + " px: ink x " +
           px(fit.ink.x) + " to " + px(fit.ink.x + fit.ink.width) + ", y " + px(fit.ink.y) + " to " +
           px(fit.ink.y + fit.ink.height) + " in x " + px(fit.box.x) + " to " + px(fit.box.x + fit.box.width) +
           ", y " + px(fit.box.y) + " to " + px(fit.box.y + fit.box.height) + "; " +
           std::to_string(fit.droppedLines) + " lines dropped\n";
  if (fit.size < fit.floor)
    out += where + ": \"" + words + "\" shrinks to " + std::to_string(fit.size) + " px (floor " +
           std::to_string(fit.floor) + ")\n";
  return out;
}

}  // namespace nv1::game::testing
