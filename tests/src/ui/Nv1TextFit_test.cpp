// Interface texts in their boxes, in every language, on the real package: each text of the
// table below is put into its template's box with the words the game shows there and the
// language's own font (the picker's rows with their own fonts), and measured as the text is
// laid out: a text fails where its lines run past its box (wider, or taller than it), or where
// best fit would shrink it below its floor (three quarters of its size). The words drawn on
// images are checked the same way when the package is built.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/ui/Text.h"
#include "src/app/Nv1LanguageSettings.h"
#include "src/city/Nv1StageTipsViewController.h"
#include "src/data/Nv1DataFile.h"
#include "src/data/QxStage.h"
#include "src/startup/Nv1StartupKeys.h"
#include "src/ui/Nv1DialogView.h"
#include "support/LanguagePackage.h"

namespace nv1::game {
namespace {

class Nv1TextFitTest : public testing::LanguagePackageTest {
 protected:
  SceneObject* Open(const std::string& name) { return package_.Open(name); }
  static Text* Find(SceneObject* root, const std::string& path) {
    SceneObject* at = FindNode(root, path);
    return at ? at->GetComponent<Text>() : nullptr;
  }
  static SceneObject* FindNode(SceneObject* root, const std::string& path) {
    SceneObject* at = root;
    std::stringstream parts(path);
    for (std::string part; at && std::getline(parts, part, '/');) {
      SceneObject* next = nullptr;
      for (size_t i = 0; i < at->childCount() && !next; ++i)
        if (at->GetChild(i)->name() == part) next = at->GetChild(i);
      at = next;
    }
    return at;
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
    const std::string misfit = testing::DescribeMisfit(testing::MeasureTextFit(text), where, word);
    EXPECT_TRUE(misfit.empty()) << misfit;
  }
  static std::vector<std::string> Keys(std::initializer_list<const char*> keys) {
    std::vector<std::string> words;
    for (const char* key : keys) words.push_back(testing::LanguagePackage::T(key));
    return words;
  }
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

TEST_P(Nv1TextFitTest, TheNotEnoughDialogsTextsStayOnItsPanel) {
  SceneObject* view = Open("Nv1DialogView");
  ASSERT_NE(view, nullptr);
  auto* dialog = view->GetComponent<Nv1DialogView>();
  ASSERT_TRUE(dialog && dialog->Initialize());
  SceneObject* panelNode = FindNode(view, "DialogRoot/Panel");
  ASSERT_NE(panelNode, nullptr);
  const RectTransform* panel = panelNode->rectTransform();
  const char* texts[] = {"Title", "Message", "CostRow/CostTitle", "CostRow/CostValue"};
  struct Shown {
    const char* title;
    const char* details;
    Nv1BankCurrencyType currency;
  };
  using testing::LanguagePackage;
  for (const Shown& shown : {Shown{"CV_NO_ENOUGH_MONEY_VIEW_TITLE", "CV_NO_ENOUGH_TITLE_VIEW_DETAILS", Nv1BankCurrencyType::Money},
                             Shown{"CV_NO_ENOUGH_PWR_VIEW_TITLE", "CV_NO_ENOUGH_PWR_VIEW_TITLE_DETAILS", Nv1BankCurrencyType::Cp}}) {
    // As the shop, the gang and the talents show it, laid out by the view itself.
    dialog->ShowNotEnoughCurrency(LanguagePackage::T(shown.title), LanguagePackage::T("CV_NO_ENOUGH_TITLE_VIEW_YOU_NNED"),
                                  LanguagePackage::T(shown.details), 12500, shown.currency, [] {});
    StepFrames(1);
    for (const char* path : texts) {
      Text* text = Find(view, std::string("DialogRoot/Panel/") + path);
      ASSERT_NE(text, nullptr) << path;
      if (!text->sceneObject()->activeInHierarchy() || text->text().empty()) continue;
      // The ink, from the text's own space into the panel's.
      const testing::TextFit fit = testing::MeasureTextFit(*text);
      const Rect area = panel->rect();
      for (Vector2 corner : {Vector2{fit.ink.x, fit.ink.y}, Vector2{fit.ink.x + fit.ink.width, fit.ink.y + fit.ink.height}}) {
        const Vector3 at = panel->InverseTransformPoint(text->rectTransform()->TransformPoint({corner.x, corner.y, 0}));
        EXPECT_TRUE(at.x >= area.x - 1 && at.x <= area.x + area.width + 1 && at.y >= area.y - 1 &&
                    at.y <= area.y + area.height + 1)
            << shown.details << ": \"" << text->text() << "\" (" << path << ") runs past the panel at " << at.x << ", "
            << at.y << " (panel x " << area.x << " to " << area.x + area.width << ")";
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryLanguage, Nv1TextFitTest,
                         ::testing::ValuesIn(Nv1LanguageSettings::SupportedLanguages()),
                         [](const ::testing::TestParamInfo<Qx_Language_Type>& info) {
                           return Nv1LanguageSettings::GetLanguageDirectory(info.param);
                         });

}  // namespace
}  // namespace nv1::game
