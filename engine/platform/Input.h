#pragma once
// Pointer input for the frame: the primary pointer (the mouse, or on a touch screen the first
// finger down) and the touches, in pixels with y up from the screen's bottom-left corner.
//
// Drivers queue what the platform reported; BeginFrame (in the platform-input phase) applies
// it. A pointer changes state at most once per frame: a press and a release that arrive in
// the same frame give the press now and the release on the next frame, so neither is lost.
#include <vector>

#include "engine/core/Math.h"

namespace nv1 {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position;
  Vector2 deltaPosition;
  TouchPhase phase = TouchPhase::Began;
};

enum class PointerEventKind { Down, Move, Up };

class Input {
 public:
  // The primary pointer: pressed this frame, held, released this frame.
  static bool GetPointerDown();
  static bool GetPointer();
  static bool GetPointerUp();
  static Vector2 pointerPosition();

  // Fingers on the screen this frame, in the order they went down; a finger lifted this frame
  // is still listed, with the phase Ended.
  static int touchCount();
  static Touch GetTouch(int index);
  static const std::vector<Touch>& touches();

  static void QueueMouse(PointerEventKind kind, Vector2 position);
  static void QueueTouch(PointerEventKind kind, int fingerId, Vector2 position);
  // Lifts every finger and the mouse button (the window lost the pointer).
  static void QueueCancelAll();
  static void BeginFrame();
  // For runs without a driver (tests): BeginFrame in every platform-input phase.
  static void InstallFrameHook();
  static void ResetForTests();
};

}  // namespace nv1
