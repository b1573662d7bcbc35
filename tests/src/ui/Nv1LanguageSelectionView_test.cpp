// The language picker on its real template from the package: rows in the supported order, the
// change button only for another language, a confirmed change stored on disk before the quit,
// the closes it refuses, broken row tables and the fit of its content.
#include "src/ui/Nv1LanguageSelectionView.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/EngineModules.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Screen.h"
#include "engine/core/StoredSettings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "src/app/Nv1LanguageFontService.h"
#include "src/app/Nv1LanguageSettings.h"
#include "src/app/QxGameLocaleString.h"
#include "src/app/QxUtility.h"
#include "src/startup/Nv1GameComponents.h"
#include "src/ui/Nv1DialogView.h"
#include "support/EngineFixture.h"
#include "support/QuillboxTestService.h"
#include "support/TempDirectory.h"

namespace nv1::game {
namespace {

using L = Qx_Language_Type;

// Each test gets its own settings directory, a freshly started package service and an empty
// canvas, so a language stored by one test cannot reach the next. The tests follow one order:
// StartIn sets the current language, Open builds and initialises the picker, then button events
// are invoked on it directly.
class LanguageSelectionTest : public nv1::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    EngineModules::Install();
    Nv1GameComponents::Register();
    StoredSettings::ResetForTests();
    StoredSettings::Open(data_.path().string());
    Nv1LanguageSettings::ResetForTests();
    service_ = testing::StartQuillboxService(NV1_DEMO_PACKAGE);
    ASSERT_TRUE(service_->IsInitialized());
    canvas_ = SceneObject::Create("Canvas", nullptr, TransformKind::Rect);
    canvas_->AddComponent<Canvas>();
    // At this size the content sits at scale 1; the fit test measures its shrinking against this
    // width.
    Screen::SetSize(1136, 640);
  }
  void TearDown() override {
    // The utility is detached from the service before the last step that drops it, and the engine
    // fixture goes down last, in the reverse of SetUp.
    QxUtility::Configure(nullptr);
    service_.reset();
    Nv1LanguageFontService::ResetRuntimeState();
    Nv1LanguageSettings::ResetForTests();
    StoredSettings::ResetForTests();
    Application::ResetForTests();
    EngineFixture::TearDown();
  }

  // The picker's template under the canvas, not yet initialised.
  Nv1LanguageSelectionView* Create() {
    // Create stops before Initialize so that a test can still damage the row table in between. The
    // template handle is local and goes at return, while the copy stays under the canvas.
    auto prefab = QxUtility::QxLoadUiPrefab("Nv1LanguageSelectionView");
    EXPECT_NE(prefab, nullptr);
    if (!prefab) return nullptr;
    SceneObject* copy = QxUtility::QxInstantiateUiPrefab(prefab.get(), canvas_);
    Canvas::ForceUpdateCanvases();
    return copy ? copy->GetComponent<Nv1LanguageSelectionView>() : nullptr;
  }
  Nv1LanguageSelectionView* Open() {
    Nv1LanguageSelectionView* view = Create();
    // Every close callback adds to closed_, so a test can tell no close from one close and from
    // two. A failed Initialize marks the test as failed but still returns the view.
    if (view) EXPECT_TRUE(view->Initialize([this] { ++closed_; }));
    return view;
  }
  // Has to run before Open, because the picker compares each pick with the language that is
  // current. The ASSERT inside ends only this helper, not the test that called it.
  void StartIn(L language) {
    Nv1LanguageSettings::ApplyResolvedLanguage(language, "test");
    ASSERT_TRUE(Nv1LanguageFontService::Initialize(language));
  }
  // Gives null when no row carries the language. Pick and Marked use the result directly, so they
  // may be asked only for languages that are in the table.
  static Nv1LanguageOptionView* Row(Nv1LanguageSelectionView* view, L language) {
    for (const auto& row : view->languageOptions)
      if (row && row->Language() == language) return row.get();
    return nullptr;
  }
  // Raises the click event itself instead of simulating a pointer, so a test can also drive the
  // handler of a button that is not interactable.
  static void Pick(Nv1LanguageSelectionView* view, L language) { Row(view, language)->selectButton->onClick().Invoke(); }
  static bool Marked(Nv1LanguageSelectionView* view, L language) {
    return Row(view, language)->selectedIndicator->activeSelf();
  }

  nv1::testing::TempDirectory data_;
  std::shared_ptr<Nv1QuillboxService> service_;
  SceneObject* canvas_ = nullptr;
  int closed_ = 0;
};

TEST_F(LanguageSelectionTest, ListsTheElevenLanguagesInOrderByTheirOwnNames) {
  StartIn(L::English);
  Nv1LanguageSelectionView* view = Open();
  ASSERT_NE(view, nullptr);
  const std::vector<L>& supported = Nv1LanguageSettings::SupportedLanguages();
  // The loop below indexes the rows by the supported count, so a different size has to end the
  // test here rather than read past the table.
  ASSERT_EQ(view->languageOptions.size(), supported.size());
  for (size_t i = 0; i < supported.size(); ++i) {
    EXPECT_EQ(view->languageOptions[i]->Language(), supported[i]) << "row " << i;
    // The Arabic row is shaped for drawing by its right-to-left adapter.
    if (supported[i] != L::Arabic)
      EXPECT_EQ(view->languageOptions[i]->languageNameText->text(), Nv1LanguageSettings::GetDisplayName(supported[i]));
  }
  EXPECT_EQ(view->languageOptions[7]->Language(), L::PortugueseBrazil) << "Portuguese comes before Spanish";
  EXPECT_EQ(view->titleText->text(), "Language");
  EXPECT_EQ(view->changeButtonText->text(), "Change");
  EXPECT_FALSE(view->restartPendingText->sceneObject()->activeSelf());
  ASSERT_NE(view->DialogView(), nullptr);
  EXPECT_FALSE(view->DialogView()->IsVisible());
  // As a child of the content root the confirmation dialog takes on that root's scale and shrinks
  // along with the picker.
  EXPECT_EQ(view->DialogView()->sceneObject()->parent(), view->contentRootTransform->sceneObject());
}

TEST_F(LanguageSelectionTest, TheChangeButtonWakesOnlyForAnotherLanguage) {
  StartIn(L::Japanese);
  Nv1LanguageSelectionView* view = Open();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(Marked(view, L::Japanese));
  EXPECT_FALSE(view->changeButton->IsInteractable());
  Pick(view, L::German);
  EXPECT_TRUE(Marked(view, L::German));
  EXPECT_FALSE(Marked(view, L::Japanese));
  EXPECT_TRUE(view->changeButton->IsInteractable());
  // Going back to the current language puts the button to sleep again: what counts is whether the
  // pick differs from the current language, not whether anything was picked.
  Pick(view, L::Japanese);
  EXPECT_TRUE(Marked(view, L::Japanese));
  EXPECT_FALSE(view->changeButton->IsInteractable());
  // The event is raised although the button is not interactable, so the handler has to refuse by
  // itself and open no dialog.
  view->changeButton->onClick().Invoke();
  EXPECT_FALSE(view->DialogView()->IsVisible()) << "no confirmation for the current language";
}

TEST_F(LanguageSelectionTest, ConfirmingArabicStoresItOnDiskThenQuitsAndRefusesToClose) {
  StartIn(L::Japanese);
  Nv1LanguageSelectionView* view = Open();
  ASSERT_NE(view, nullptr);
  Pick(view, L::Arabic);
  view->changeButton->onClick().Invoke();
  Nv1DialogView* dialog = view->DialogView();
  ASSERT_TRUE(dialog->IsVisible());
  EXPECT_EQ(dialog->messageText->text(), QxGameLocaleString::GetLocaleString("QXUI_CHANGE_LANGUAGE_TIPS"));

  // Capturing starts after the dialog is open, so the expected line must come from the yes answer.
  LogCapture log;
  dialog->yesButton->onClick().Invoke();
  EXPECT_TRUE(view->IsRestartPending());
  EXPECT_TRUE(Application::IsQuitRequested());
  EXPECT_TRUE(log.Contains(LogLevel::Info, "[Nv1Language] 已确认切换到 AR，准备退出游戏。"));
  // The file is read directly and not through StoredSettings, since a value held only in memory
  // would satisfy the getter too. The quotes in the search make it match a whole string value, not
  // two letters inside another word.
  std::ifstream file(data_.path() / StoredSettings::kFileName);
  std::stringstream onDisk;
  onDisk << file.rdbuf();
  EXPECT_NE(onDisk.str().find("\"AR\""), std::string::npos) << "flushed before the quit: " << onDisk.str();
  EXPECT_EQ(StoredSettings::GetString(std::string(Nv1LanguageSettings::PlayerLanguageSettingKey)), "AR");
  // The choice takes effect on the next start; until then the running game keeps Japanese.
  EXPECT_EQ(Nv1LanguageSettings::CurrentLanguage(), L::Japanese) << "not applied live";

  EXPECT_FALSE(view->optionsRoot->activeSelf());
  EXPECT_FALSE(view->changeButton->sceneObject()->activeSelf());
  EXPECT_FALSE(view->closeButton->sceneObject()->activeSelf());
  EXPECT_TRUE(view->restartPendingText->sceneObject()->activeSelf());
  EXPECT_FALSE(view->restartPendingText->text().empty());
  EXPECT_FALSE(Row(view, L::German)->selectButton->IsInteractable());
  // The row's event is raised although its button is off. The selection must stay on Arabic, the
  // language already stored.
  Pick(view, L::German);
  EXPECT_EQ(view->SelectedLanguage(), L::Arabic);
  // While the restart is pending a close is refused entirely: no callback runs and the panel's
  // object stays alive.
  EXPECT_FALSE(view->TryClose());
  EXPECT_EQ(closed_, 0);
  EXPECT_TRUE(view->sceneObject()->IsAlive());

  // The next start reads the stored choice.
  Nv1LanguageSettings::ResetForTests();
  // The reset dropped the language held by the settings class, while StoredSettings stays open, so
  // Arabic can only come back from the stored value.
  Nv1LanguageSettings::Initialize("");
  EXPECT_EQ(Nv1LanguageSettings::CurrentLanguage(), L::Arabic);
}

TEST_F(LanguageSelectionTest, AnsweringNoKeepsThePickOpenAndTheCloseButtonClosesOnce) {
  StartIn(L::Japanese);
  Nv1LanguageSelectionView* view = Open();
  ASSERT_NE(view, nullptr);
  Pick(view, L::German);
  view->changeButton->onClick().Invoke();
  // No hides the dialog and nothing else: German stays marked, the change button stays awake and
  // no key is written, because storing belongs to the yes answer.
  view->DialogView()->noButton->onClick().Invoke();
  EXPECT_FALSE(view->DialogView()->IsVisible());
  EXPECT_FALSE(view->IsRestartPending());
  EXPECT_TRUE(Marked(view, L::German));
  EXPECT_TRUE(view->changeButton->IsInteractable());
  EXPECT_FALSE(Application::IsQuitRequested());
  EXPECT_FALSE(StoredSettings::HasKey(std::string(Nv1LanguageSettings::PlayerLanguageSettingKey)));

  view->closeButton->onClick().Invoke();
  EXPECT_EQ(closed_, 1);
  // The view can still be asked here because no frame has been stepped since the close; a
  // destroyed object is freed at the end of the frame.
  EXPECT_FALSE(view->sceneObject()->IsAlive());
}

TEST_F(LanguageSelectionTest, BrokenRowTablesFailWithTheirRow) {
  StartIn(L::English);
  // One way to break the row table, applied between Create and Initialize, with the exact error it
  // must log.
  struct Case {
    const char* what;
    std::function<void(std::vector<Ref<Nv1LanguageOptionView>>&)> damage;
    const char* error;
  };
  // Row numbers in the messages count from 0 and name the first row that does not fit. Swapping
  // rows 7 and 8 reports row 7; copying row 5 over row 6 reports row 6, since the first French row
  // is still in place. A wrong row count gives the general message instead, and a row lacking its
  // button is named by its object.
  const Case cases[] = {
      {"Spanish before Portuguese", [](auto& rows) { std::swap(rows[7], rows[8]); },
       "[Nv1Language] 语言选择 prefab 的第 7 行顺序错误、重复、不受支持或无效。"},
      {"ten rows", [](auto& rows) { rows.pop_back(); },
       "[Nv1Language] Nv1LanguageSelectionView prefab 静态引用或适配层级不完整。"},
      {"French twice", [](auto& rows) { rows[6] = rows[5]; },
       "[Nv1Language] 语言选择 prefab 的第 6 行顺序错误、重复、不受支持或无效。"},
      {"a row without its button", [](auto& rows) { rows[2]->selectButton.reset(); },
       "[Nv1Language] 语言选项 prefab 静态引用不完整：RowTC。"},
  };
  for (const Case& c : cases) {
    // Each case damages a fresh copy, which is destroyed at once, so no damage carries over into
    // the next case.
    Nv1LanguageSelectionView* view = Create();
    ASSERT_NE(view, nullptr);
    c.damage(view->languageOptions);
    LogCapture log;
    EXPECT_FALSE(view->Initialize([this] { ++closed_; })) << c.what;
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.error)) << c.what;
    Object::DestroyImmediate(view->sceneObject());
  }
  EXPECT_EQ(closed_, 0);
}

TEST_F(LanguageSelectionTest, TheContentShrinksToASmallerPickerAndNeverGrows) {
  StartIn(L::English);
  Nv1LanguageSelectionView* view = Open();
  ASSERT_NE(view, nullptr);
  EXPECT_FLOAT_EQ(view->contentRootTransform->localScale().x, 1);
  // Only the width changes, so it alone sets the scale: 800 / 1136 is about 0.704, and y takes the
  // same factor to keep the proportions.
  Screen::SetSize(800, 640);
  Canvas::ForceUpdateCanvases();
  EXPECT_FLOAT_EQ(view->contentRootTransform->localScale().x, 800.0f / 1136.0f);
  EXPECT_FLOAT_EQ(view->contentRootTransform->localScale().y, 800.0f / 1136.0f);
  // Width would allow about 1.76 and height 1.875, but the scale stops at 1. The canvas update is
  // enough to refit an open picker; it is not initialised again.
  Screen::SetSize(2000, 1200);
  Canvas::ForceUpdateCanvases();
  EXPECT_FLOAT_EQ(view->contentRootTransform->localScale().x, 1);
}

}  // namespace
}  // namespace nv1::game
