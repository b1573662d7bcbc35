// The main font of the display language from a small package, put on new interfaces, and the
// language picker's row fonts.
#include "src/app/Nv1LanguageFontService.h"

#include <gtest/gtest.h>

#include "engine/ui/FontAssetTraits.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/FontTestFiles.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "src/app/Nv1ArabicTextAdapter.h"
#include "src/app/QuillboxTestPackage.h"

namespace nv1::game {
namespace {

// The font file is passed on as a std::string because that is the form in which Add takes the
// content of an asset here. Building it from the begin and end iterators keeps zero bytes inside
// the font, which a conversion from a C string would cut off.
std::string LatinFontBytes() {
  const auto bytes = nv1::testing::ReadFontBytes(nv1::testing::kLatinFontPath);
  return std::string(bytes.begin(), bytes.end());
}

// The font service is used through static calls, so its language, path and font would outlive a
// test. The fixture clears them on both sides of each test, which lets the tests run in any order
// and start with no font held.
class Nv1LanguageFontServiceTest : public testing::QuillboxPackageTest {
 protected:
  void SetUp() override {
    QuillboxPackageTest::SetUp();
    Nv1LanguageFontService::ResetRuntimeState();
  }
  void TearDown() override {
    // The service is cleared before the base fixture tears down, the reverse of SetUp, so that it
    // no longer holds a font when the package behind that font goes away.
    Nv1LanguageFontService::ResetRuntimeState();
    QuillboxPackageTest::TearDown();
  }
  // Every font here is the Latin face: what matters is which path reaches which text.
  void AddFont(const std::string& path) { Add(path, "font", LatinFontBytes()); }

  // A root with an active text, an inactive child with a text and a deeper text under it.
  SceneObject* Interface() {
    // The three texts cover three cases: one active, one on an object that is switched off itself,
    // and one whose own object is left on but lies under the inactive one. None of them is given a
    // font, so a null font later means that nothing was applied.
    SceneObject* root = SceneObject::Create("Interface", nullptr, TransformKind::Rect);
    root->AddComponent<Text>();
    SceneObject* hidden = SceneObject::Create("Hidden", root, TransformKind::Rect);
    hidden->AddComponent<Text>();
    hidden->SetActive(false);
    SceneObject::Create("Deep", hidden, TransformKind::Rect)->AddComponent<Text>();
    return root;
  }
  // Counting the components, instead of asking for the first one, is what makes a second adapter
  // on the same object visible: GetComponent would look the same with one or two.
  static size_t AdaptersOn(const Text* text) {
    return text->sceneObject()->GetComponents<Nv1ArabicTextAdapter>().size();
  }
};

// The path lookup runs without Start(), so it needs neither a package nor a loaded font. Languages
// without a case of their own share the Latin file, and so does a number that is no language, such
// as 23.
TEST_F(Nv1LanguageFontServiceTest, MainFontPathPerLanguage) {
  using L = Qx_Language_Type;
  struct Case {
    Qx_Language_Type language;
    const char* path;
  };
  const Case cases[] = {
      {L::ChineseSimplified, "Assets/QxRes/Font/NotoSansCJKsc-Regular.otf"},
      {L::ChineseTraditional, "Assets/QxRes/Font/NotoSansCJKtc-Regular.otf"},
      {L::Japanese, "Assets/QxRes/Font/NotoSansCJKjp-Regular.otf"},
      {L::Korean, "Assets/QxRes/Font/NotoSansCJKkr-Regular.otf"},
      {L::Arabic, "Assets/QxRes/Font/LiberationSansArabic.ttf"},
      {L::English, "Assets/QxRes/Font/LiberationSans.ttf"},
      {L::French, "Assets/QxRes/Font/LiberationSans.ttf"},
      {L::German, "Assets/QxRes/Font/LiberationSans.ttf"},
      {L::Spanish, "Assets/QxRes/Font/LiberationSans.ttf"},
      {L::PortugueseBrazil, "Assets/QxRes/Font/LiberationSans.ttf"},
      {L::Indonesian, "Assets/QxRes/Font/LiberationSans.ttf"},
      {static_cast<L>(23), "Assets/QxRes/Font/LiberationSans.ttf"},
  };
  for (const Case& c : cases) {
    // The language is printed as a number because the enumeration includes values without a name,
    // such as the cast 23.
    EXPECT_EQ(Nv1LanguageFontService::GetFontAssetPath(c.language), c.path) << static_cast<int>(c.language);
  }
}

TEST_F(Nv1LanguageFontServiceTest, TheMainFontReachesEveryTextOfANewInterfaceInactiveOnesIncluded) {
  AddFont("Assets/QxRes/Font/NotoSansCJKkr-Regular.otf");
  Start();
  // The font has to be loaded before any interface is handled: applying it later works with the
  // font held here and takes no language or path.
  ASSERT_TRUE(Nv1LanguageFontService::Initialize(Qx_Language_Type::Korean));
  EXPECT_TRUE(log_->Contains(LogLevel::Info, "[Nv1Font] 当前语言主字体已初始化：language=Korean, "
                                             "path=Assets/QxRes/Font/NotoSansCJKkr-Regular.otf, font=NotoSansCJKkr-Regular"));
  ASSERT_TRUE(Nv1LanguageFontService::IsInitialized());
  const std::shared_ptr<Font> font = Nv1LanguageFontService::currentFont();

  SceneObject* root = Interface();
  Nv1LanguageFontService::ApplyCurrentFontToHierarchy(root);
  // The argument true includes inactive objects in the search; without it the texts on Hidden and
  // Deep would escape the check.
  const auto texts = root->GetComponentsInChildren<Text>(true);
  // The count is asserted first, since the loop below would pass without checking anything if the
  // search returned an empty list.
  ASSERT_EQ(texts.size(), 3u);
  for (const Text* text : texts) {
    EXPECT_EQ(text->font(), font) << text->sceneObject()->name();
    EXPECT_EQ(AdaptersOn(text), 0u) << "only Arabic gets the adapter";
  }
  // A null root has to be accepted quietly. There is nothing to compare afterwards; the step
  // passes when the call returns.
  Nv1LanguageFontService::ApplyCurrentFontToHierarchy(nullptr);
}

// No font is applied by hand here. The texts must already have the main font when
// QxInstantiateUiPrefab returns, which ties the service to the path by which templates become
// interfaces.
TEST_F(Nv1LanguageFontServiceTest, InterfacesMadeFromTemplatesGetTheMainFont) {
  // The template below names its component by the string "Text", so the component types are
  // registered before it is loaded and built.
  UISystem::RegisterComponents();
  AddFont("Assets/QxRes/Font/NotoSansCJKtc-Regular.otf");
  AddFont("Assets/QxRes/Font/LiberationSans.ttf");
  // Title is authored with the Latin font and Body, on an inactive child, with none. Both must end
  // up with the Traditional Chinese font, so an authored font is replaced and a missing one filled
  // in.
  Add("Assets/QxRes/Prefabs/Nv1/Nv1DialogView.prefab", "template", R"({ "format": "nv1-template", "formatVersion": 1,
    "root": { "name": "Nv1DialogView", "rectTransform": {},
      "components": [ { "type": "Text", "fields": { "text": "Title", "font": "Assets/QxRes/Font/LiberationSans.ttf" } } ],
      "children": [ { "name": "Hidden", "active": false, "rectTransform": {},
                      "components": [ { "type": "Text", "fields": { "text": "Body" } } ] } ] } })");
  Start();
  ASSERT_TRUE(Nv1LanguageFontService::Initialize(Qx_Language_Type::ChineseTraditional));
  const std::shared_ptr<Template> prefab = QxUtility::QxLoadUiPrefab("Nv1DialogView");
  ASSERT_NE(prefab, nullptr);
  SceneObject* dialog = QxUtility::QxInstantiateUiPrefab(prefab.get(), nullptr);
  ASSERT_NE(dialog, nullptr);
  const auto texts = dialog->GetComponentsInChildren<Text>(true);
  ASSERT_EQ(texts.size(), 2u);
  for (const Text* text : texts) EXPECT_EQ(text->font(), Nv1LanguageFontService::currentFont()) << text->text();
}

TEST_F(Nv1LanguageFontServiceTest, InArabicEveryTextGetsExactlyOneAdapterHoweverOftenTheFontIsApplied) {
  AddFont("Assets/QxRes/Font/LiberationSansArabic.ttf");
  Start();
  ASSERT_TRUE(Nv1LanguageFontService::Initialize(Qx_Language_Type::Arabic));
  SceneObject* root = Interface();
  Nv1LanguageFontService::ApplyCurrentFontToHierarchy(root);
  // The second pass is the point of the test: an apply that added an adapter without looking for
  // an existing one would leave two on each text, and the count below would be 2.
  Nv1LanguageFontService::ApplyCurrentFontToHierarchy(root);
  for (const Text* text : root->GetComponentsInChildren<Text>(true)) {
    EXPECT_EQ(AdaptersOn(text), 1u) << text->sceneObject()->name();
    // Each adapter must point at the text on its own object; one bound to a parent's text would
    // still pass the count.
    EXPECT_EQ(text->sceneObject()->GetComponent<Nv1ArabicTextAdapter>()->targetText(), text);
  }
}

TEST_F(Nv1LanguageFontServiceTest, AFontThatDoesNotLoadEmptiesTheServiceAndTheSamePathIsNotLoadedTwice) {
  AddFont("Assets/QxRes/Font/LiberationSans.ttf");
  Start();
  ASSERT_TRUE(Nv1LanguageFontService::Initialize(Qx_Language_Type::English));
  const std::shared_ptr<Font> latin = Nv1LanguageFontService::currentFont();
  // English and French map to the same Latin path, so this call changes the language and keeps the
  // font. The comparison below is between shared pointers and would fail for a second copy loaded
  // from the same file.
  EXPECT_TRUE(Nv1LanguageFontService::Initialize(Qx_Language_Type::French));
  EXPECT_EQ(Nv1LanguageFontService::currentFont(), latin) << "the same path keeps the font it holds";
  EXPECT_EQ(Nv1LanguageFontService::currentLanguage(), Qx_Language_Type::French);

  log_->Clear();
  // The Japanese font was not added to the package, so the load fails while a usable Latin font is
  // still held.
  EXPECT_FALSE(Nv1LanguageFontService::Initialize(Qx_Language_Type::Japanese));
  EXPECT_TRUE(log_->Contains(LogLevel::Error, "[Nv1Font] 无法加载当前语言主字体：language=Japanese, "
                                              "path=Assets/QxRes/Font/NotoSansCJKjp-Regular.otf"));
  EXPECT_FALSE(Nv1LanguageFontService::IsInitialized());
  EXPECT_EQ(Nv1LanguageFontService::currentFont(), nullptr);
  EXPECT_EQ(Nv1LanguageFontService::currentFontAssetPath(), "");
  // The language falls back to English, neither staying at French from the last success nor moving
  // to the Japanese that was asked for.
  EXPECT_EQ(Nv1LanguageFontService::currentLanguage(), Qx_Language_Type::English);

  // Without a font, new interfaces keep what they were authored with.
  SceneObject* root = Interface();
  Nv1LanguageFontService::ApplyCurrentFontToHierarchy(root);
  EXPECT_EQ(root->GetComponent<Text>()->font(), nullptr);
}

TEST_F(Nv1LanguageFontServiceTest, PickerRowsChangeFontOnlyWhereArabicIsInvolved) {
  AddFont("Assets/QxRes/Font/LiberationSans.ttf");
  AddFont("Assets/QxRes/Font/LiberationSansArabic.ttf");
  AddFont("Assets/QxRes/Font/NotoSansArabic-Regular.ttf");
  Nv1QuillboxService& service = Start();
  // Each row is a parentless object with its own text, so a change to one row cannot reach
  // another.
  auto row = [](const char* name) { return SceneObject::Create(name, nullptr, TransformKind::Rect)->AddComponent<Text>(); };
  // The expected fonts come from the same asset service, whose cached handle gives the same object
  // for the same path. That is why the fonts can be compared by pointer.
  auto fontAt = [&](const char* path) { return service.LoadAssetSync<Font>(path); };

  // Display language French: the Arabic row gets the Arabic glyph font and the adapter; the other
  // rows keep the main font the template gave them.
  ASSERT_TRUE(Nv1LanguageFontService::Initialize(Qx_Language_Type::French));
  Text* french = row("French");
  french->SetFont(Nv1LanguageFontService::currentFont());
  Text* arabic = row("Arabic");
  arabic->SetFont(Nv1LanguageFontService::currentFont());
  EXPECT_TRUE(Nv1LanguageFontService::ApplyLanguageSelectionOptionFont(french, Qx_Language_Type::French));
  EXPECT_TRUE(Nv1LanguageFontService::ApplyLanguageSelectionOptionFont(arabic, Qx_Language_Type::Arabic));
  EXPECT_EQ(french->font(), Nv1LanguageFontService::currentFont());
  EXPECT_EQ(AdaptersOn(french), 0u);
  // The Arabic row uses NotoSansArabic-Regular, which is not the main font of the Arabic display
  // language; that one is LiberationSansArabic.
  EXPECT_EQ(arabic->font(), fontAt("Assets/QxRes/Font/NotoSansArabic-Regular.ttf"));
  EXPECT_EQ(AdaptersOn(arabic), 1u);

  // Display language Arabic: the other rows get the Latin font.
  ASSERT_TRUE(Nv1LanguageFontService::Initialize(Qx_Language_Type::Arabic));
  Text* english = row("English");
  // The row starts with the Arabic main font, as a template would give it, so finding the Latin
  // font afterwards proves a change.
  english->SetFont(Nv1LanguageFontService::currentFont());
  EXPECT_TRUE(Nv1LanguageFontService::ApplyLanguageSelectionOptionFont(english, Qx_Language_Type::English));
  EXPECT_EQ(english->font(), fontAt("Assets/QxRes/Font/LiberationSans.ttf"));
  EXPECT_EQ(AdaptersOn(english), 0u);

  log_->Clear();
  // Without a text the call returns false and logs an error that names the language of the row,
  // here Korean.
  EXPECT_FALSE(Nv1LanguageFontService::ApplyLanguageSelectionOptionFont(nullptr, Qx_Language_Type::Korean));
  EXPECT_TRUE(log_->Contains(LogLevel::Error, "[Nv1Font] 无法应用语言选择行字体：optionLanguage=Korean。"));
}

// German loads its main font, but the Arabic row font is left out of the package. The failure
// therefore belongs to the row alone, and the row keeps the font it had, here none.
TEST_F(Nv1LanguageFontServiceTest, APickerRowFontThatDoesNotLoadFailsTheRow) {
  AddFont("Assets/QxRes/Font/LiberationSans.ttf");
  Start();
  ASSERT_TRUE(Nv1LanguageFontService::Initialize(Qx_Language_Type::German));
  Text* arabic = SceneObject::Create("Arabic", nullptr, TransformKind::Rect)->AddComponent<Text>();
  log_->Clear();
  EXPECT_FALSE(Nv1LanguageFontService::ApplyLanguageSelectionOptionFont(arabic, Qx_Language_Type::Arabic));
  EXPECT_TRUE(log_->Contains(LogLevel::Error, "[Nv1Font] 无法加载语言选择行字体：optionLanguage=Arabic, "
                                              "path=Assets/QxRes/Font/NotoSansArabic-Regular.ttf。"));
  EXPECT_EQ(arabic->font(), nullptr);
}

}  // namespace
}  // namespace nv1::game
