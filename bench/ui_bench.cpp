// The interface's share of a frame on a busy city screen at 1334 x 750: a 44-slot grid of
// item slots (icon, three stars, a count) and a scroll list of 40 rows (an icon and two texts
// in a horizontal group, the rows in a vertical group with a size fitter). Measures the UI
// layout phase (canvases placed, every layout rebuilt, as each frame does), drawing the canvas
// on the null device, and the event dispatch of a hovering pointer (one raycast through the
// whole canvas). The layout pass runs on the busy screen and on one four times as busy, with
// nothing changed between frames. Reports milliseconds per frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/core/SceneObject.h"
#include "engine/render/NullRenderDevice.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasDrawing.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/FixedAdvanceMeasurer.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

namespace nv1 {
namespace {

RectTransform* Rect(const std::string& name, SceneObject* parent, Vector2 size) {
  SceneObject* o = SceneObject::Create(name, parent, TransformKind::Rect);
  o->rectTransform()->SetSizeDelta(size);
  return o->rectTransform();
}

Text* Label(SceneObject* parent, const std::shared_ptr<TextMeasurer>& font, const std::string& s) {
  Text* t = Rect("label", parent, {80, 30})->sceneObject()->AddComponent<Text>();
  t->SetFont(font);
  t->SetFontSize(24);
  t->SetText(s);
  return t;
}

// The busy screen's content: a grid of item slots and a scroll list of rows.
void AddGridAndList(SceneObject* root, const std::shared_ptr<TextMeasurer>& font) {
  RectTransform* grid = Rect("grid", root, {600, 700});
  auto* g = grid->sceneObject()->AddComponent<GridLayoutGroup>();
  g->SetCellSize({76, 76});
  g->SetSpacing({4, 4});
  for (int i = 0; i < 44; ++i) {
    Image* slot = Rect("slot", grid->sceneObject(), {76, 76})->sceneObject()->AddComponent<Image>();
    for (int s = 0; s < 3; ++s) Rect("star", slot->sceneObject(), {16, 16})->sceneObject()->AddComponent<Image>();
    Label(slot->sceneObject(), font, std::to_string(i));
  }

  Image* view = Rect("view", root, {600, 600})->sceneObject()->AddComponent<Image>();
  view->sceneObject()->AddComponent<Mask>()->SetShowMaskGraphic(false);
  auto* scroll = view->sceneObject()->AddComponent<ScrollRect>();
  RectTransform* content = Rect("content", view->sceneObject(), {600, 0});
  scroll->SetContent(content);
  auto* list = content->sceneObject()->AddComponent<VerticalLayoutGroup>();
  list->SetSpacing(8);
  content->sceneObject()->AddComponent<ContentSizeFitter>()->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
  for (int i = 0; i < 40; ++i) {
    RectTransform* row = Rect("row", content->sceneObject(), {600, 85});
    row->sceneObject()->AddComponent<LayoutElement>()->SetPreferredHeight(85);
    auto* h = row->sceneObject()->AddComponent<HorizontalLayoutGroup>();
    h->SetSpacing(10);
    h->SetChildForceExpandWidth(false);
    Rect("icon", row->sceneObject(), {60, 60})->sceneObject()->AddComponent<Image>();
    Label(row->sceneObject(), font, "Title number " + std::to_string(i));
    Label(row->sceneObject(), font, "+ 1,500");
  }
}

// `copies` side-by-side copies of the grid and the list: 1 is the busy screen.
void BuildScreen(int copies = 1) {
  Engine::ResetForTests();
  UISystem::ResetForTests();
  Screen::SetSize(2400, 1080);
  auto font = std::make_shared<FixedAdvanceMeasurer>();
  SceneObject::Create("EventSystem")->AddComponent<EventSystem>();
  SceneObject* root = SceneObject::Create("Canvas", nullptr, TransformKind::Rect);
  root->AddComponent<Canvas>();
  auto* scaler = root->AddComponent<CanvasScaler>();
  scaler->SetUiScaleMode(ScaleMode::ScaleWithScreenSize);
  scaler->SetReferenceResolution({1334, 750});

  for (int copy = 0; copy < copies; ++copy) AddGridAndList(root, font);
  UISystem::UpdateLayout();
}

void BM_UiLayoutPass(benchmark::State& state) {
  BuildScreen(int(state.range(0)));
  for (auto _ : state) UISystem::UpdateLayout();
  Engine::ResetForTests();
}

void BM_UiDrawOnNullDevice(benchmark::State& state) {
  BuildScreen();
  NullRenderDevice device(2400, 1080);
  for (auto _ : state) CanvasDrawing::DrawAll(device);
  Engine::ResetForTests();
}

void BM_UiHoverDispatch(benchmark::State& state) {
  BuildScreen();
  EventSystem* es = EventSystem::current();
  float x = 0;
  for (auto _ : state) {
    x = x > 2400 ? 0 : x + 7;
    es->Process({{EventSystem::kMousePointerId, {x, 540}, false, false, false}});
  }
  Engine::ResetForTests();
}

BENCHMARK(BM_UiLayoutPass)->ArgName("copies")->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UiDrawOnNullDevice)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UiHoverDispatch)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace nv1
