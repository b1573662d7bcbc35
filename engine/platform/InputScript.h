#pragma once
// Scripted input for headless runs: a JSON array of events, each delivered in the
// platform-input phase of its frame (1 = the first frame):
//   {"frame": 12, "kind": "down", "x": 640, "y": 360}
// kinds: "down", "move", "up" (the mouse), "touch_down", "touch_move", "touch_up" (with
// "finger": an integer id), "pause", "resume" (the application going to the background and
// back) and "turn_left", "turn_right" (the device turned to landscape-left or landscape-right),
// the last four without x and y. x and y are pixels with y up from the bottom-left corner.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace nv1 {

struct ScriptedEvent {
  enum class Kind { Down, Move, Up, TouchDown, TouchMove, TouchUp, Pause, Resume, TurnLeft, TurnRight };
  int frame = 1;
  Kind kind = Kind::Down;
  Vector2 position;
  int finger = 0;
};

class InputScript {
 public:
  // Events in frame order (the file's order within a frame). Throws InvalidDataError naming the
  // file and the event for anything malformed, an event before the one ahead of it included; a
  // folder or a file beyond kMaxFileBytes is refused before it is read.
  static InputScript Load(const std::string& path);
  static InputScript Parse(const std::string& json, const std::string& sourceName);

  // A script file is refused by its size beyond this.
  static constexpr uintmax_t kMaxFileBytes = 64u << 20;

  const std::vector<ScriptedEvent>& events() const { return events_; }
  // The frame of a pause that no later resume ends (the run then steps no frame after it).
  std::optional<int> PauseWithoutResume() const;
  // Queues the events of that frame (pointer events to Input, pause and resume to Application).
  void Deliver(int frame) const;

 private:
  std::vector<ScriptedEvent> events_;
};

}  // namespace nv1
