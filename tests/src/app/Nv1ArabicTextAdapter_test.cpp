// The Arabic text adapter on real texts: what it wraps, shapes and mirrors, how it tells the
// game's writes from its own, and the demo's Arabic texts drawn with the Arabic font.
#include "src/app/Nv1ArabicTextAdapter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/render/ImageCompare.h"
#include "engine/render/SoftwareRenderDevice.h"
#include "engine/ui/CanvasDrawing.h"
#include "engine/ui/FixedAdvanceMeasurer.h"
#include "engine/ui/FontTestFiles.h"
#include "engine/ui/UiTestSupport.h"
#include "engine/platform/Utf8.h"
#include "src/app/Nv1ArabicTextUtility.h"

namespace nv1::game {
namespace {

using U = Nv1ArabicTextUtility;

class Nv1ArabicTextAdapterTest : public nv1::testing::UiFixture {
 protected:
  // A text of the fixed-advance font at size 20 (10 units a character) in a rectangle of the
  // given width, with an adapter bound to it.
  Nv1ArabicTextAdapter* Adapted(float width, const std::string& value,
                                HorizontalWrapMode wrap = HorizontalWrapMode::Wrap,
                                VerticalWrapMode vertical = VerticalWrapMode::Overflow,
                                TextAnchor alignment = TextAnchor::UpperLeft) {
    if (!canvas_) canvas_ = MakeCanvas();
    Text* text = MakeRect("label", canvas_->sceneObject(), Rect(0, 0, width, 200))->sceneObject()->AddComponent<Text>();
    text->SetFont(std::make_shared<FixedAdvanceMeasurer>());
    text->SetFontSize(20);
    text->SetHorizontalOverflow(wrap);
    text->SetVerticalOverflow(vertical);
    text->SetAlignment(alignment);
    text->SetText(value);
    auto* adapter = text->sceneObject()->AddComponent<Nv1ArabicTextAdapter>();
    adapter->Initialize(text);
    return adapter;
  }
  Canvas* canvas_ = nullptr;
};


TEST(Nv1ArabicTextUtilityTest, ArabicScriptEndsBeforeTheByteOrderMark) {
  struct Case {
    const char* text;
    bool arabic;
  };
  const Case cases[] = {
      {"", false},
      {"Stage 12", false},
      {"\xD8\x80", true},                // U+0600
      {"\xD7\xBF", false},               // U+05FF, Hebrew
      {"\xDD\x90", true},                // U+0750
      {"\xE0\xA2\xA0", true},            // U+08A0
      {"\xEF\xAD\x90", true},            // U+FB50
      {"\xEF\xBB\xBC", true},            // U+FEFC, the last lam-alef form
      {"\xEF\xBB\xBFLevel 5", false},    // a byte-order mark is not Arabic
      {"\xEE\x80\x80", false},           // U+E000
  };
  for (const Case& c : cases) EXPECT_EQ(U::ContainsArabicScript(c.text), c.arabic) << c.text;
}

TEST(Nv1ArabicTextUtilityTest, BracketedLatinTokensReadLeftToRightAtTheirPlaceAfterShaping) {
  // "ضربة (x2) و [ABC]": the whole line reads right to left, each token left to right.
  const std::string shaped = U::ShapeForLegacyText("\xD8\xB6\xD8\xB1\xD8\xA8\xD8\xA9 (x2) \xD9\x88 [ABC]");
  const size_t x2 = shaped.find("(x2)"), abc = shaped.find("[ABC]");
  ASSERT_NE(x2, std::string::npos) << shaped;
  ASSERT_NE(abc, std::string::npos) << shaped;
  EXPECT_LT(abc, x2) << "the last token of the line is drawn leftmost";
  EXPECT_EQ(shaped.find("\xEE\x80"), std::string::npos) << "no placeholder is left";
  // The word the line starts with is drawn rightmost: dad initial ends the visual line.
  EXPECT_EQ(shaped.substr(shaped.size() - 3), "\xEF\xBA\xBF");

  // A bracketed run with Arabic letters is no token: it is shaped with the rest, its brackets
  // mirrored so that they still enclose the word.
  std::vector<std::string> tokens;
  EXPECT_EQ(U::ProtectStructuredLtrTokens("(\xD8\xB9\xD8\xAF\xD9\x88)", tokens), "(\xD8\xB9\xD8\xAF\xD9\x88)");
  EXPECT_TRUE(tokens.empty());
  EXPECT_EQ(U::ShapeForLegacyText("(\xD8\xB9\xD8\xAF\xD9\x88)"), "(\xEF\xBB\xAD\xEF\xBA\xAA\xEF\xBB\x8B)");

  // A private-use character of the text's own becomes the token it now stands for.
  const std::string held = U::ProtectStructuredLtrTokens("\xEE\x80\x80 [A]", tokens);
  ASSERT_EQ(tokens, std::vector<std::string>{"[A]"});
  EXPECT_EQ(held, "\xEE\x80\x80 \xEE\x80\x80");
  EXPECT_EQ(U::RestoreStructuredLtrTokens(held, tokens), "[A] [A]");
  EXPECT_EQ(U::RestoreStructuredLtrTokens("\xEE\x80\x81", tokens), "\xEE\x80\x81") << "beyond the tokens: copied";
}

TEST(Nv1ArabicTextUtilityTest, TokensEndAtTheFirstClosingPartner) {
  struct Case {
    std::u32string text;
    size_t start;
    bool token;
    size_t end;
  };
  const Case cases[] = {
      {U"(a (b) c)", 0, true, 5},  // brackets do not nest
      {U"x [ABC]", 2, true, 6},
      {U"\u00ABab\u00BB", 0, true, 3},
      {U"()", 0, false, 0},        // nothing between
      {U"(x2", 0, false, 0},       // never closed
      {U"(x]", 0, false, 0},       // not its partner
      {U"[\u0639]", 0, false, 0},  // Arabic inside
      {U"a(b)", 0, false, 0},      // no bracket at start
      {U"(b)", 7, false, 0},       // start past the end
  };
  for (const Case& c : cases) {
    size_t end = 0;
    EXPECT_EQ(U::TryGetStructuredLtrTokenEndIndex(c.text, c.start, end), c.token) << c.start;
    if (c.token) {
      EXPECT_EQ(end, c.end);
    }
  }
}

TEST(Nv1ArabicTextUtilityTest, LamAlefBecomesOneLigatureWithNoFillerLeft) {
  EXPECT_EQ(U::ShapeForLegacyText("\xD9\x84\xD8\xA7"), "\xEF\xBB\xBB");  // isolated lam-alef U+FEFB
  // Within a word it joins: "سلام" has seen, the final lam-alef and meem; three glyphs.
  EXPECT_EQ(Utf8::ToCodePoints(U::ShapeForLegacyText("\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85")).size(), 3u);
}

TEST(Nv1ArabicTextUtilityTest, ALineThatStartsWithALatinWordStillReadsRightToLeft) {
  // "Boss عدو": the Latin word starts the line in reading order, so it is drawn rightmost.
  EXPECT_EQ(U::ShapeForLegacyText("Boss \xD8\xB9\xD8\xAF\xD9\x88"), "\xEF\xBB\xAD\xEF\xBA\xAA\xEF\xBB\x8B Boss");
  // And a line that starts with a held token: "[ABC] عدو" draws the token rightmost.
  EXPECT_EQ(U::ShapeForLegacyText("[ABC] \xD8\xB9\xD8\xAF\xD9\x88"), "\xEF\xBB\xAD\xEF\xBA\xAA\xEF\xBB\x8B [ABC]");
}

TEST(Nv1ArabicTextUtilityTest, LayOutVisualLinesSplitsWrapsAndShapesEachLine) {
  // Two lines in, CRLF and CR as breaks; the Latin line of an Arabic text is laid out right to
  // left too, so its full stop stands at its left.
  const auto lines = U::LayOutVisualLines("\xD8\xB9\xD8\xAF\xD9\x88\r\nLevel 5.\r");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "\xEF\xBB\xAD\xEF\xBA\xAA\xEF\xBB\x8B");
  EXPECT_EQ(lines[1], ".Level 5");
  EXPECT_EQ(lines[2], "");
  // A text with no Arabic comes back as it was, wrapped by the caller's test.
  const auto latin = U::LayOutVisualLines("one two three", [](const std::string& s) { return s.size() <= 7; });
  EXPECT_EQ(latin, (std::vector<std::string>{"one two", " three"}));
}

TEST_F(Nv1ArabicTextAdapterTest, MirroringSwapsLeftAndRightWithinEachRow) {
  const int mirrored[] = {2, 1, 0, 5, 4, 3, 8, 7, 6};
  for (int a = 0; a < 9; ++a)
    EXPECT_EQ(int(Nv1ArabicTextAdapter::MirrorHorizontalAlignment(TextAnchor(a))), mirrored[a]) << a;
  EXPECT_EQ(int(Nv1ArabicTextAdapter::MirrorHorizontalAlignment(TextAnchor(9))), 9);
  EXPECT_EQ(int(Nv1ArabicTextAdapter::MirrorHorizontalAlignment(TextAnchor(-1))), -1);
}

TEST_F(Nv1ArabicTextAdapterTest, OnlyArabicParagraphsAreMirrored) {
  const std::string arabic = "\xD8\xB9\xD8\xAF\xD9\x88";
  struct Case {
    const char* what;
    std::string text;
    HorizontalWrapMode wrap;
    VerticalWrapMode vertical;
    TextAnchor rendered;
  };
  const Case cases[] = {
      {"paragraph", arabic, HorizontalWrapMode::Wrap, VerticalWrapMode::Overflow, TextAnchor::UpperRight},
      {"truncating label", arabic, HorizontalWrapMode::Wrap, VerticalWrapMode::Truncate, TextAnchor::UpperLeft},
      {"one-line label", arabic, HorizontalWrapMode::Overflow, VerticalWrapMode::Overflow, TextAnchor::UpperLeft},
      {"no Arabic", "Level 5", HorizontalWrapMode::Wrap, VerticalWrapMode::Overflow, TextAnchor::UpperLeft},
      {"byte-order mark", "\xEF\xBB\xBFLevel 5", HorizontalWrapMode::Wrap, VerticalWrapMode::Overflow, TextAnchor::UpperLeft},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Nv1ArabicTextAdapter* adapter = Adapted(400, c.text, c.wrap, c.vertical);
    EXPECT_EQ(adapter->targetText()->alignment(), c.rendered);
    EXPECT_EQ(adapter->logicalAlignment(), TextAnchor::UpperLeft);
  }
}

TEST_F(Nv1ArabicTextAdapterTest, ThreeWordsWhereTwoFitMakeTwoLines) {
  // Latin text is wrapped by the adapter too, but never shaped: 10 units a character, 80 wide.
  Nv1ArabicTextAdapter* latin = Adapted(80, "aaa bbb ccc");
  EXPECT_EQ(latin->targetText()->text(), "aaa bbb\n ccc") << "no trailing blank; the next line keeps it in front";
  EXPECT_EQ(latin->logicalText(), "aaa bbb ccc");

  // "عدو قوي حار": the same in Arabic, each line shaped on its own.
  const std::string w1 = "\xD8\xB9\xD8\xAF\xD9\x88", w2 = "\xD9\x82\xD9\x88\xD9\x8A", w3 = "\xD8\xAD\xD8\xA7\xD8\xB1";
  Nv1ArabicTextAdapter* arabic = Adapted(80, w1 + " " + w2 + " " + w3);
  EXPECT_EQ(arabic->WrapLogicalLine(w1 + " " + w2 + " " + w3), (std::vector<std::string>{w1 + " " + w2, " " + w3}));
  EXPECT_EQ(arabic->targetText()->text(), U::ShapeForLegacyText(w1 + " " + w2) + "\n" + U::ShapeForLegacyText(" " + w3));

  // Lines are measured shaped: "سلام سلام" is nine characters but seven glyphs, so it fits 70.
  const std::string salam = "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85";
  EXPECT_EQ(Adapted(70, salam + " " + salam)->targetText()->text().find('\n'), std::string::npos);
}

TEST_F(Nv1ArabicTextAdapterTest, EdgesOfTheWrap) {
  struct Case {
    const char* what;
    float width;
    HorizontalWrapMode wrap;
    std::string text;
    std::string rendered;
  };
  const Case cases[] = {
      {"a word wider than the line stays whole", 30, HorizontalWrapMode::Wrap, "abcdefgh", "abcdefgh"},
      {"it does not pull the next word up", 30, HorizontalWrapMode::Wrap, "abcdefgh ij", "abcdefgh\n ij"},
      {"width 0 never wraps", 0, HorizontalWrapMode::Wrap, "aaa bbb ccc", "aaa bbb ccc"},
      {"overflowing texts are not wrapped", 30, HorizontalWrapMode::Overflow, "aaa bbb ccc", "aaa bbb ccc"},
      {"white space alone is kept", 30, HorizontalWrapMode::Wrap, "        ", "        "},
      {"CRLF and lone CR are line breaks", 400, HorizontalWrapMode::Wrap, "a\r\nb\rc", "a\nb\nc"},
      {"empty lines stay", 400, HorizontalWrapMode::Wrap, "a\n\nb", "a\n\nb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Adapted(c.width, c.text, c.wrap)->targetText()->text(), c.rendered);
  }
}

TEST_F(Nv1ArabicTextAdapterTest, TheGamesWritesBecomeLogicalAndItsOwnDoNot) {
  const std::string first = "\xD8\xB9\xD8\xAF\xD9\x88", second = "\xD9\x82\xD9\x88\xD9\x8A";
  Nv1ArabicTextAdapter* adapter = Adapted(400, first);
  Text* text = adapter->targetText();
  const std::string shownFirst = text->text();
  EXPECT_EQ(shownFirst, U::ShapeForLegacyText(first));
  EXPECT_EQ(adapter->renderedText(), shownFirst);

  // The same text again: the screen shows what it showed.
  text->SetText(first);
  EXPECT_EQ(text->text(), shownFirst);
  EXPECT_EQ(adapter->logicalText(), first);

  // A new text is captured and rendered.
  text->SetText(second);
  EXPECT_EQ(adapter->logicalText(), second);
  EXPECT_EQ(text->text(), U::ShapeForLegacyText(second));

  // Only the alignment changes: captured, and mirrored for this paragraph.
  text->SetAlignment(TextAnchor::LowerLeft);
  EXPECT_EQ(adapter->logicalAlignment(), TextAnchor::LowerLeft);
  EXPECT_EQ(text->alignment(), TextAnchor::LowerRight);
  EXPECT_EQ(adapter->logicalText(), second) << "the shaped text it wrote is never taken as input";

  // A new width re-wraps the logical text.
  text->rectTransform()->SetSizeDelta({40, 200});
  EXPECT_EQ(text->text(), U::ShapeForLegacyText(second)) << "one word stays on one line";
  text->SetText(first + " " + second);
  EXPECT_EQ(text->text(), U::ShapeForLegacyText(first) + "\n" + U::ShapeForLegacyText(" " + second));
  text->rectTransform()->SetSizeDelta({400, 200});
  EXPECT_EQ(text->text(), U::ShapeForLegacyText(first + " " + second));
}

TEST_F(Nv1ArabicTextAdapterTest, TheChangeCallbackIsRegisteredOnceAtATime) {
  const std::string arabic = "\xD8\xB9\xD8\xAF\xD9\x88";
  Nv1ArabicTextAdapter* adapter = Adapted(400, "Level 5");
  Text* text = adapter->targetText();
  adapter->Initialize(text);  // a second binding is harmless
  EXPECT_TRUE(adapter->isDirtyCallbackRegistered());

  adapter->SetEnabled(false);
  EXPECT_FALSE(adapter->isDirtyCallbackRegistered());
  text->SetText(arabic);
  EXPECT_EQ(text->text(), arabic) << "a disabled adapter does not listen";

  adapter->SetEnabled(true);
  EXPECT_TRUE(adapter->isDirtyCallbackRegistered());
  EXPECT_EQ(text->text(), U::ShapeForLegacyText(arabic)) << "enabling captures what the game wrote meanwhile";
  adapter->SetEnabled(false);
  adapter->SetEnabled(true);
  text->SetText("Level 6");
  EXPECT_EQ(text->text(), "Level 6");
  EXPECT_EQ(adapter->logicalText(), "Level 6");
}

TEST_F(Nv1ArabicTextAdapterTest, ACopyKeepsItsLogicalText) {
  const std::string arabic = "\xD8\xB9\xD8\xAF\xD9\x88 \xD9\x82\xD9\x88\xD9\x8A";
  ComponentRegistry::Register<Nv1ArabicTextAdapter>();
  Nv1ArabicTextAdapter* adapter = Adapted(400, arabic);
  SceneObject* copy = Instantiate(*adapter->sceneObject(), canvas_->sceneObject());
  auto* copied = copy->GetComponent<Nv1ArabicTextAdapter>();
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->targetText(), copy->GetComponent<Text>());
  EXPECT_EQ(copied->logicalText(), arabic);
  EXPECT_EQ(copy->GetComponent<Text>()->text(), adapter->targetText()->text()) << "not shaped a second time";
  EXPECT_EQ(copy->GetComponent<Text>()->alignment(), TextAnchor::UpperRight);
}

TEST_F(Nv1ArabicTextAdapterTest, ABindingToAnotherObjectsTextIsRefused) {
  LogCapture log;
  Nv1ArabicTextAdapter* adapter = Adapted(400, "Level 5");
  Text* other = MakeRect("other", canvas_->sceneObject(), Rect(0, 0, 10, 10))->sceneObject()->AddComponent<Text>();
  auto* stray = other->sceneObject()->AddComponent<Nv1ArabicTextAdapter>();
  stray->Initialize(adapter->targetText());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "[Nv1ArabicText] 阿拉伯语文字适配器绑定了无效 Text。"));
  stray->Initialize(nullptr);
  EXPECT_EQ(adapter->targetText()->text(), "Level 5");
}

// Demo texts drawn on the software device with the Arabic main font and its fallbacks, through
// the adapter: a title, a wrapped paragraph (mirrored to the right), a label with a number and
// one with lam-alef and a mark over an alef.
class Nv1ArabicTextGoldenTest : public nv1::testing::UiFixture {
 protected:
  Text* Label(SceneObject* parent, Rect r, const std::string& value, int size, TextAnchor alignment,
              VerticalWrapMode vertical) {
    Text* text = MakeRect("label", parent, r)->sceneObject()->AddComponent<Text>();
    text->SetFont(font_);
    text->SetFontSize(size);
    text->SetColor(Color(1, 1, 1, 1));
    text->SetAlignment(alignment);
    text->SetVerticalOverflow(vertical);
    text->SetText(value);
    text->sceneObject()->AddComponent<Nv1ArabicTextAdapter>()->Initialize(text);
    return text;
  }

  std::shared_ptr<Font> font_ = std::make_shared<Font>(
      "LiberationSansArabic", std::vector<std::shared_ptr<FontFile>>{
                                  nv1::testing::SystemFontFile(nv1::testing::kArabicFontPath),
                                  nv1::testing::SystemFontFile(nv1::testing::kLatinFontPath)});
};

TEST_F(Nv1ArabicTextGoldenTest, DemoTextsJoinCarryTheirMarksAndReadRightToLeft) {
  Screen::SetSize(480, 320);
  auto device = SoftwareRenderDevice::Create(480, 320);
  SceneObject* root = MakeCanvas()->sceneObject();
  // "المال غير كافٍ" (not enough money), a title.
  Label(root, Rect(20, 236, 440, 80), "\xD8\xA7\xD9\x84\xD9\x85\xD8\xA7\xD9\x84 \xD8\xBA\xD9\x8A\xD8\xB1 "
        "\xD9\x83\xD8\xA7\xD9\x81\xD9\x8D", 36, TextAnchor::MiddleCenter, VerticalWrapMode::Truncate);
  // "أحسنت! اللقب الذي ترتديه يقوّي عصابتك في كل قتال." wrapped at 300 units, designed left.
  Text* paragraph = Label(root, Rect(160, 124, 300, 110),
        "\xD8\xA3\xD8\xAD\xD8\xB3\xD9\x86\xD8\xAA! \xD8\xA7\xD9\x84\xD9\x84\xD9\x82\xD8\xA8 "
        "\xD8\xA7\xD9\x84\xD8\xB0\xD9\x8A \xD8\xAA\xD8\xB1\xD8\xAA\xD8\xAF\xD9\x8A\xD9\x87 "
        "\xD9\x8A\xD9\x82\xD9\x88\xD9\x91\xD9\x8A \xD8\xB9\xD8\xB5\xD8\xA7\xD8\xA8\xD8\xAA\xD9\x83 "
        "\xD9\x81\xD9\x8A \xD9\x83\xD9\x84 \xD9\x82\xD8\xAA\xD8\xA7\xD9\x84.",
        24, TextAnchor::UpperLeft, VerticalWrapMode::Overflow);
  // "الحي 12" (district 12).
  Label(root, Rect(20, 58, 200, 62), "\xD8\xA7\xD9\x84\xD8\xAD\xD9\x8A 12", 28, TextAnchor::MiddleLeft,
        VerticalWrapMode::Truncate);
  // "لا تسألني مجددًا" (do not ask me again).
  Label(root, Rect(20, 0, 440, 62), "\xD9\x84\xD8\xA7 \xD8\xAA\xD8\xB3\xD8\xA3\xD9\x84\xD9\x86\xD9\x8A "
        "\xD9\x85\xD8\xAC\xD8\xAF\xD8\xAF\xD9\x8B\xD8\xA7", 28, TextAnchor::MiddleCenter, VerticalWrapMode::Truncate);
  EXPECT_EQ(paragraph->alignment(), TextAnchor::UpperRight);
  EXPECT_GE(std::count(paragraph->text().begin(), paragraph->text().end(), '\n'), 1) << "the paragraph wraps";

  device->Clear(Color(0.1f, 0.1f, 0.15f, 1));
  CanvasDrawing::DrawAll(*device);
  auto actual = device->ReadPixels(nullptr);
  const std::string out = ::testing::TempDir() + "/nv1_arabic_texts.png";
  actual->SavePng(out);
  const std::string golden = std::string(NV1_FIXTURES_DIR) + "/ui/arabic_texts.png";
  if (std::getenv("NV1_UPDATE_GOLDEN")) {
    std::filesystem::create_directories(std::filesystem::path(golden).parent_path());
    std::filesystem::copy_file(out, golden, std::filesystem::copy_options::overwrite_existing);
  }
  auto expected = Texture::LoadFile(golden);
  ASSERT_NE(expected, nullptr) << golden;
  ImageCompareResult result = CompareImages(*actual, *expected);
  if (!result.matches && result.diff) result.diff->SavePng(::testing::TempDir() + "/nv1_arabic_texts_diff.png");
  EXPECT_TRUE(result.matches) << result.Describe() << " (actual: " << out << ")";
}


// A best-fit text gets the largest size its box holds. "ضعف أول شراء" is too wide for the box at
// the largest size, so lines broken there would be two, and two lines fit the box's height only
// at a small size; at a size a little smaller the words fit as one line.
TEST_F(Nv1ArabicTextGoldenTest, ABestFitTextTakesTheLargestSizeItsBoxHolds) {
  const std::string words = "\xD8\xB6\xD8\xB9\xD9\x81 \xD8\xA3\xD9\x88\xD9\x84 \xD8\xB4\xD8\xB1\xD8\xA7\xD8\xA1";
  const int largest = 30, expected = 24;
  TextGenerationSettings probe;
  probe.font = font_;
  probe.fontSize = expected;
  probe.horizontalOverflow = HorizontalWrapMode::Overflow;
  const float width = TextGenerator().GetPreferredWidth(words, probe);
  const float lineHeight = font_->LineMetrics(expected, FontStyle::Normal).lineHeight;
  probe.fontSize = largest;
  ASSERT_GT(TextGenerator().GetPreferredWidth(words, probe), width * 1.1f);

  Text* text = Label(MakeCanvas()->sceneObject(), Rect(0, 0, width * 1.1f, lineHeight * 1.2f), words, largest,
                     TextAnchor::MiddleCenter, VerticalWrapMode::Truncate);
  text->SetResizeTextForBestFit(true);
  text->SetResizeTextMinSize(10);
  text->SetResizeTextMaxSize(largest);
  const Rect box = text->rectTransform()->rect();
  TextGenerator generator;
  generator.Populate(text->text(), text->GetGenerationSettings({box.width, box.height}));
  EXPECT_GE(generator.fontSizeUsedForBestFit(), expected);
  EXPECT_EQ(generator.lineCount(), 1);
}

}  // namespace
}  // namespace nv1::game
