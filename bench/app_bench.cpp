// Arabic text layout: a 500-character Arabic paragraph (demo sentences with marks, a lam-alef,
// a number and a bracketed token) set on a 400-unit wide text of the Arabic font at size 24,
// wrapped on shaped measurement and every line shaped, as the adapter renders it whenever the
// game sets a text; and shaping alone of the same text as one line. Reports microseconds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/platform/Utf8.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/FontFile.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "src/app/Nv1ArabicTextAdapter.h"
#include "src/app/Nv1ArabicTextUtility.h"

namespace nv1::game {
namespace {

std::shared_ptr<FontFile> SystemFontFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return FontFile::FromBytes(std::move(bytes), path);
}

// The package's Arabic main font: the Arabic face, then the Latin one for Latin letters.
std::shared_ptr<Font> ArabicFont() {
  return std::make_shared<Font>(
      "LiberationSansArabic",
      std::vector<std::shared_ptr<FontFile>>{
          SystemFontFile("/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf"),
          SystemFontFile("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf")});
}

// Exactly 500 code points of demo sentences.
std::string Paragraph() {
  const std::u32string sentences = Utf8::ToCodePoints(
      "أحسنت! اللقب الذي ترتديه يقوّي عصابتك في كل قتال. "
      "تعلّم المواهب وجهّز أغراضًا أفضل، ثم حاول مجددًا. "
      "يتّسع فريق القتال لـ 3 أبطال على الأكثر. ضربة مزدوجة (x2) "
      "لا تسألني مجددًا. ");
  std::u32string text;
  while (text.size() < 500) text += sentences;
  text.resize(500);
  return Utf8::FromCodePoints(text);
}

struct Scene {
  Scene() {
    Engine::ResetForTests();
    UISystem::ResetForTests();
    Screen::SetSize(1334, 750);
    SceneObject* root = SceneObject::Create("Canvas", nullptr, TransformKind::Rect);
    root->AddComponent<Canvas>();
    SceneObject* label = SceneObject::Create("label", root, TransformKind::Rect);
    label->rectTransform()->SetSizeDelta({400, 600});
    text = label->AddComponent<Text>();
    text->SetFont(ArabicFont());
    text->SetFontSize(24);
    text->SetVerticalOverflow(VerticalWrapMode::Overflow);
    adapter = label->AddComponent<Nv1ArabicTextAdapter>();
    adapter->Initialize(text);
  }
  Text* text = nullptr;
  Nv1ArabicTextAdapter* adapter = nullptr;
};

void BM_WrapAndShape500Characters(benchmark::State& state) {
  Scene scene;
  const std::string paragraph = Paragraph();
  size_t lines = 0;
  for (auto _ : state) {
    std::string rendered = scene.adapter->BuildRenderedText(paragraph);
    lines = size_t(std::count(rendered.begin(), rendered.end(), '\n')) + 1;
    benchmark::DoNotOptimize(rendered);
  }
  state.counters["lines"] = double(lines);
}
BENCHMARK(BM_WrapAndShape500Characters)->Unit(benchmark::kMicrosecond);

void BM_Shape500CharactersAsOneLine(benchmark::State& state) {
  const std::string paragraph = Paragraph();
  for (auto _ : state) benchmark::DoNotOptimize(Nv1ArabicTextUtility::ShapeForLegacyText(paragraph));
}
BENCHMARK(BM_Shape500CharactersAsOneLine)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace nv1::game
