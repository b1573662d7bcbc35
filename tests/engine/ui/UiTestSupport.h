#pragma once
// Shared set-up of the interface tests: a fresh engine with the interface's frame hooks, a
// 1334 x 750 screen, helpers that build canvases and rectangles, a scripted pointer source and
// a component that records the pointer events it receives.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "engine/core/Screen.h"
#include "engine/core/SceneObject.h"
#include "engine/render/RenderPipeline.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/EventSystemHandlers.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/UISystem.h"
#include "support/EngineFixture.h"

namespace nv1::testing {

class UiFixture : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    UISystem::ResetForTests();
    RenderPipeline::ResetForTests();
    UISystem::InstallFrameHooks();
    Screen::SetSize(1334, 750);
    EventSystem::SetPointerSource([this] { return std::exchange(pointers_, {}); });
  }
  // A clean scene for the next case of a table, with the interface hooked in again.
  static void Fresh() {
    Engine::ResetForTests();
    UISystem::InstallFrameHooks();
    Screen::SetSize(1334, 750);
  }
  void TearDown() override {
    EngineFixture::TearDown();
    UISystem::ResetForTests();
    RenderPipeline::ResetForTests();
  }

  // An overlay canvas over the whole screen at scale 1 (canvas units are screen pixels).
  static Canvas* MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
    SceneObject* o = SceneObject::Create(name, nullptr, TransformKind::Rect);
    Canvas* c = o->AddComponent<Canvas>();
    c->SetSortingOrder(sortingOrder);
    return c;
  }
  // A rectangle anchored and pivoted at its parent's bottom-left corner: rect (x, y, w, h) in
  // the parent's space.
  static RectTransform* MakeRect(const std::string& name, SceneObject* parent, Rect r) {
    SceneObject* o = SceneObject::Create(name, parent, TransformKind::Rect);
    RectTransform* rt = o->rectTransform();
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({0, 0});
    rt->SetPivot({0, 0});
    rt->SetAnchoredPosition(r.position());
    rt->SetSizeDelta(r.size());
    return rt;
  }
  static Image* MakeImage(const std::string& name, SceneObject* parent, Rect r) {
    return MakeRect(name, parent, r)->sceneObject()->AddComponent<Image>();
  }
  static EventSystem* MakeEventSystem() {
    return SceneObject::Create("EventSystem")->AddComponent<EventSystem>();
  }

  // Queues a pointer for the next frame.
  void Pointer(Vector2 at, bool pressed, bool released, bool held, int id = EventSystem::kMousePointerId) {
    pointers_.push_back({id, at, pressed, released, held});
  }
  // Common gestures, one frame each.
  void Down(Vector2 at, int id = EventSystem::kMousePointerId) {
    Pointer(at, true, false, true, id);
    StepFrames();
  }
  void Move(Vector2 at, int id = EventSystem::kMousePointerId) {
    Pointer(at, false, false, true, id);
    StepFrames();
  }
  void Up(Vector2 at, int id = EventSystem::kMousePointerId) {
    Pointer(at, false, true, false, id);
    StepFrames();
  }

 private:
  std::vector<PointerSample> pointers_;
};

using EventJournal = std::shared_ptr<std::vector<std::string>>;

// Components that write "tag:Event" into a journal for the pointer events of their kind, so a
// test can put handlers of different kinds on different objects and watch the bubbling.
class JournalHandler : public Component {
 public:
  JournalHandler(EventJournal journal, std::string tag) : journal_(std::move(journal)), tag_(std::move(tag)) {}

 protected:
  void Record(const char* what) { journal_->push_back(tag_ + ":" + what); }

 private:
  EventJournal journal_;
  std::string tag_;
};

class ClickRecorder : public JournalHandler, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
  NV1_COMPONENT(ClickRecorder)
 public:
  using JournalHandler::JournalHandler;
  void OnPointerDown(PointerEventData&) override { Record("Down"); }
  void OnPointerUp(PointerEventData&) override { Record("Up"); }
  void OnPointerClick(PointerEventData&) override { Record("Click"); }
};

class HoverRecorder : public JournalHandler, public IPointerEnterHandler, public IPointerExitHandler {
  NV1_COMPONENT(HoverRecorder)
 public:
  using JournalHandler::JournalHandler;
  void OnPointerEnter(PointerEventData&) override { Record("Enter"); }
  void OnPointerExit(PointerEventData&) override { Record("Exit"); }
};

class DragRecorder : public JournalHandler, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
  NV1_COMPONENT(DragRecorder)
 public:
  using JournalHandler::JournalHandler;
  void OnBeginDrag(PointerEventData& e) override {
    Record("BeginDrag");
    if (onBeginDrag) onBeginDrag(e);
  }
  void OnDrag(PointerEventData& e) override {
    Record("Drag");
    if (onDrag) onDrag(e);
  }
  void OnEndDrag(PointerEventData&) override { Record("EndDrag"); }
  std::function<void(PointerEventData&)> onBeginDrag, onDrag;
};

class DropRecorder : public JournalHandler, public IDropHandler {
  NV1_COMPONENT(DropRecorder)
 public:
  using JournalHandler::JournalHandler;
  void OnDrop(PointerEventData&) override { Record("Drop"); }
};

}  // namespace nv1::testing
