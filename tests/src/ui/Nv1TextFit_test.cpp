// Interface texts in their boxes, in every language, on the real package: each text of the
// table below is put into its template's box with the words the game shows there and the
// language's own font (the picker's rows with their own fonts), and measured as the text is
// laid out: a text fails where its lines run past its box (wider, or taller than it), or where
// best fit would shrink it below its floor (three quarters of its size). The words drawn on
// images are checked the same way when the package is built.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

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
#include "src/data/Nv1DataFile.h"
#include "src/city/Nv1StageTipsViewController.h"
#include "src/data/QxStage.h"
#include "src/startup/Nv1GameComponents.h"
#include "src/startup/Nv1StartupKeys.h"
#include "support/EngineFixture.h"
#include "support/QuillboxTestService.h"

namespace nv1::game {
namespace {

// A text's words in one language and how they sit in its box: the ink of every glyph drawn (the
// font's own outlines at the size drawn) against the box, and lines the box would drop.
struct Fit {
  bool overflows = false;
  int size = 0;   // the size drawn at (best fit's choice)
  int floor = 0;  // the smallest size allowed
  int droppedLines = 0;
  Rect ink, box;
};

Fit Measure(const Text& text) {
  Fit fit;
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

class Nv1TextFitTest : public nv1::testing::EngineFixture, public ::testing::WithParamInterface<Qx_Language_Type> {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    EngineModules::Install();
    Nv1GameComponents::Register();
    service_ = testing::StartQuillboxService(NV1_DEMO_PACKAGE);
    ASSERT_TRUE(service_->IsInitialized());
    Nv1LanguageSettings::ApplyResolvedLanguage(GetParam(), "test");
    QxGameLocaleString::ResetForTests();
    ASSERT_TRUE(Nv1LanguageFontService::Initialize(GetParam()));
    Screen::SetSize(1334, 750);
    canvas_ = SceneObject::Create("Canvas", nullptr, TransformKind::Rect);
    canvas_->AddComponent<Canvas>();
    auto* scaler = canvas_->AddComponent<CanvasScaler>();
    scaler->SetUiScaleMode(ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution({1136, 640});
  }
  void TearDown() override {
    Nv1LanguageFontService::ResetRuntimeState();
    Nv1LanguageSettings::ResetForTests();
    QxGameLocaleString::ResetForTests();
    QxUtility::Configure(nullptr);
    service_.reset();
    EngineFixture::TearDown();
  }

  // The template's copy under the canvas, with the language's font on its texts.
  SceneObject* Open(const std::string& name) {
    auto prefab = QxUtility::QxLoadUiPrefab(name);
    EXPECT_NE(prefab, nullptr) << name;
    if (!prefab) return nullptr;
    SceneObject* copy = QxUtility::QxInstantiateUiPrefab(prefab.get(), canvas_);
    Nv1LanguageFontService::ApplyCurrentFontToHierarchy(copy);
    return copy;
  }
  static Text* Find(SceneObject* root, const std::string& path) {
    SceneObject* at = root;
    std::stringstream parts(path);
    for (std::string part; at && std::getline(parts, part, '/');) {
      SceneObject* next = nullptr;
      for (size_t i = 0; i < at->childCount() && !next; ++i)
        if (at->GetChild(i)->name() == part) next = at->GetChild(i);
      at = next;
    }
    return at ? at->GetComponent<Text>() : nullptr;
  }
  // Puts each of the words into the text and checks that they fit.
  void ExpectFits(const std::string& where, Text* text, const std::vector<std::string>& words,
                  const std::function<void(Text&)>& prepare = nullptr) {
    ASSERT_NE(text, nullptr) << where;
    for (const std::string& word : words) {
      if (prepare) prepare(*text);
      text->SetText(word);
      StepFrames(1);
      ExpectFitsAsShown(where, *text, word);
    }
  }
  // Checks the text as its screen set it.
  static void ExpectFitsAsShown(const std::string& where, const Text& text, const std::string& word) {
    const Fit fit = Measure(text);
    EXPECT_FALSE(fit.overflows) << where << ": \"" << word << "\" runs past its box at " << fit.size
                                << " px: ink x " << fit.ink.x << " to " << fit.ink.x + fit.ink.width << ", y "
                                << fit.ink.y << " to " << fit.ink.y + fit.ink.height << " in x " << fit.box.x
                                << " to " << fit.box.x + fit.box.width << ", y " << fit.box.y << " to "
                                << fit.box.y + fit.box.height << "; " << fit.droppedLines << " lines dropped";
    EXPECT_GE(fit.size, fit.floor) << where << ": \"" << word << "\" shrinks to " << fit.size << " px";
  }
  static std::vector<std::string> Keys(std::initializer_list<const char*> keys) {
    std::vector<std::string> words;
    for (const char* key : keys) words.push_back(QxGameLocaleString::GetLocaleString(key));
    return words;
  }

  std::shared_ptr<Nv1QuillboxService> service_;
  SceneObject* canvas_ = nullptr;
};

TEST_P(Nv1TextFitTest, TheTitlesTextsFitTheirBoxes) {
  SceneObject* hud = Open("Nv1MainMenuHud");
  ASSERT_NE(hud, nullptr);
  ExpectFits("title language button", Find(hud, "LanguageButton/Label"),
             {Nv1LanguageSettings::GetDisplayName(GetParam())});
  ExpectFits("tap bar", Find(hud, "TapBar/TapText"), Keys({"TAP_ANY_WHERE_TO_START"}));
}

TEST_P(Nv1TextFitTest, TheLanguagePickersRowsAndWordsFitTheirBoxes) {
  SceneObject* picker = Open("Nv1LanguageSelectionView");
  ASSERT_NE(picker, nullptr);
  const std::vector<Qx_Language_Type>& languages = Nv1LanguageSettings::SupportedLanguages();
  const char* rows[] = {"RowEN", "RowSC", "RowTC", "RowJA", "RowKO", "RowFR", "RowDE", "RowPT", "RowES", "RowID", "RowAR"};
  ASSERT_EQ(languages.size(), std::size(rows));
  for (size_t i = 0; i < languages.size(); ++i) {
    Text* name = Find(picker, std::string("Content/Panel/Options/") + rows[i] + "/Name");
    ExpectFits(std::string("picker ") + rows[i], name, {Nv1LanguageSettings::GetDisplayName(languages[i])},
               [&](Text& text) { ASSERT_TRUE(Nv1LanguageFontService::ApplyLanguageSelectionOptionFont(&text, languages[i])); });
  }
  ExpectFits("picker title", Find(picker, "Content/Panel/Title"), Keys({"QXUI_CHANGE_LANGUAGE_TITLE"}));
  ExpectFits("picker restart text", Find(picker, "Content/Panel/RestartText"), Keys({"QXUI_CHANGE_LANGUAGE_TIPS"}));
}

TEST_P(Nv1TextFitTest, EveryStagesNameAndDetailsFitTheStageTips) {
  SceneObject* tips = Open("Nv1StageTipsView");
  ASSERT_NE(tips, nullptr);
  ASSERT_TRUE(Nv1StartupKeys::InstallFromSettings());
  auto stages = Nv1DataFile::LoadInfoList<QxStage>("world");
  ASSERT_TRUE(stages && !stages->empty());
  // Shown by the view's own controller, as the map shows each stage.
  auto* controller = tips->GetComponent<Nv1StageTipsViewController>();
  ASSERT_NE(controller, nullptr);
  Text* name = Find(tips, "Details/TitleRow/Title");
  Text* details = Find(tips, "Details/DetailsText");
  ASSERT_TRUE(name && details);
  for (const auto& stage : *stages) {
    controller->Initialize(stage.get());
    StepFrames(1);
    ExpectFitsAsShown("stage name", *name, stage->name);
    ExpectFitsAsShown("stage details", *details, stage->details);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryLanguage, Nv1TextFitTest,
                         ::testing::ValuesIn(Nv1LanguageSettings::SupportedLanguages()),
                         [](const ::testing::TestParamInfo<Qx_Language_Type>& info) {
                           return Nv1LanguageSettings::GetLanguageDirectory(info.param);
                         });

}  // namespace
}  // namespace nv1::game
