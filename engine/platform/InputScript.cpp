/*
 * Turns a JSON text into a list of events and replays one frame's events into the pointer queues,
 * the pause state and the screen orientation. Load reads the file and hands its text to Parse,
 * which checks each event against a table of kinds and refuses the whole script at the first bad
 * one. Parse also refuses a frame number that goes backwards, and Deliver depends on that order
 * for its binary search. Deliver keeps no position, so a second call for the same frame sends its
 * events again.
 */
#include "engine/platform/InputScript.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Application.h"
#include "engine/core/Errors.h"
#include "engine/core/Screen.h"
#include "engine/platform/Input.h"

namespace nv1 {
namespace {

// The two flags tell Parse which fields to demand: positioned asks for x and y, fingered for a
// finger id. A field the kind does not ask for is ignored, and the event keeps its default there.
struct KindName {
  const char* name;
  ScriptedEvent::Kind kind;
  bool positioned;
  bool fingered;
};

constexpr KindName kKinds[] = {
    {"down", ScriptedEvent::Kind::Down, true, false},
    {"move", ScriptedEvent::Kind::Move, true, false},
    {"up", ScriptedEvent::Kind::Up, true, false},
    {"touch_down", ScriptedEvent::Kind::TouchDown, true, true},
    {"touch_move", ScriptedEvent::Kind::TouchMove, true, true},
    {"touch_up", ScriptedEvent::Kind::TouchUp, true, true},
    {"pause", ScriptedEvent::Kind::Pause, false, false},
    {"resume", ScriptedEvent::Kind::Resume, false, false},
    {"turn_left", ScriptedEvent::Kind::TurnLeft, false, false},
    {"turn_right", ScriptedEvent::Kind::TurnRight, false, false},
};

}  // namespace

InputScript InputScript::Load(const std::string& path) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec))
    throw InvalidDataError("[InputScript] " + path + " is a folder, not a script file");
  // On failure file_size returns the largest uintmax_t, so the error code is tested first;
  // otherwise a path that does not exist would be reported as too big instead of unreadable.
  const uintmax_t size = std::filesystem::file_size(path, ec);
  if (!ec && size > kMaxFileBytes)
    throw InvalidDataError("[InputScript] " + path + " is " + std::to_string(size) + " bytes; a script is at most " +
                           std::to_string(kMaxFileBytes));
  std::ifstream in(path, std::ios::binary);
  if (!in) throw InvalidDataError("[InputScript] cannot read " + path);
  std::stringstream text;
  text << in.rdbuf();
  return Parse(text.str(), path);
}

InputScript InputScript::Parse(const std::string& json, const std::string& sourceName) {
  auto fail = [&sourceName](const std::string& why) {
    return InvalidDataError("[InputScript] " + sourceName + ": " + why);
  };
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(json);
  } catch (const nlohmann::json::exception& e) {
    throw fail(std::string("not JSON (") + e.what() + ")");
  }
  if (!doc.is_array()) throw fail("the top level must be an array of events");
  InputScript script;
  for (size_t i = 0; i < doc.size(); ++i) {
    const auto& e = doc[i];
    std::string where = "event " + std::to_string(i);
    if (!e.is_object()) throw fail(where + " is not an object");
    // The range is checked in 64 bits before the cast to int, which 1000000000 still fits. A frame
    // written as 12.0 is a float and is refused.
    if (!e.contains("frame") || !e["frame"].is_number_integer() || e["frame"].get<int64_t>() < 1 ||
        e["frame"].get<int64_t>() > 1000000000)
      throw fail(where + " needs a frame number of 1 or more");
    if (!e.contains("kind") || !e["kind"].is_string()) throw fail(where + " needs a kind");
    std::string kind = e["kind"].get<std::string>();
    auto it = std::find_if(std::begin(kKinds), std::end(kKinds), [&](const KindName& k) { return kind == k.name; });
    if (it == std::end(kKinds)) throw fail(where + " has the unknown kind \"" + kind + "\"");
    ScriptedEvent ev;
    ev.frame = static_cast<int>(e["frame"].get<int64_t>());
    ev.kind = it->kind;
    if (it->positioned) {
      for (const char* axis : {"x", "y"})
        if (!e.contains(axis) || !e[axis].is_number()) throw fail(where + " needs numbers x and y");
      ev.position = {e["x"].get<float>(), e["y"].get<float>()};
    }
    if (it->fingered) {
      if (!e.contains("finger") || !e["finger"].is_number_integer() || e["finger"].get<int64_t>() < 0 ||
          e["finger"].get<int64_t>() > 1000)
        throw fail(where + " needs a finger id from 0 to 1000");
      ev.finger = static_cast<int>(e["finger"].get<int64_t>());
    }
    // Equal frames pass, which keeps the file's order within a frame. Frames 3, 3, 5 are accepted;
    // 3, 5, 4 fails at event 2.
    if (!script.events_.empty() && ev.frame < script.events_.back().frame)
      throw fail(where + " (" + kind + " at frame " + std::to_string(ev.frame) + ") comes after an event of frame " +
                 std::to_string(script.events_.back().frame) + "; events must be in frame order");
    script.events_.push_back(ev);
  }
  return script;
}

// Keeps the first pause of an open stretch and forgets it at a resume: pauses at 10 and 20 give
// 10, while pause 10, resume 15, pause 30 gives 30.
std::optional<int> InputScript::PauseWithoutResume() const {
  std::optional<int> pause;
  for (const ScriptedEvent& e : events_) {
    if (e.kind == ScriptedEvent::Kind::Pause && !pause) pause = e.frame;
    if (e.kind == ScriptedEvent::Kind::Resume) pause.reset();
  }
  return pause;
}

void InputScript::Deliver(int frame) const {
  // Finds the first event at or after the frame. With events at 2, 5, 5 and 9, frame 5 delivers
  // two, and frame 6 lands on the 9 and delivers nothing.
  auto first = std::lower_bound(events_.begin(), events_.end(), frame,
                                [](const ScriptedEvent& e, int f) { return e.frame < f; });
  for (auto it = first; it != events_.end() && it->frame == frame; ++it) {
    switch (it->kind) {
      case ScriptedEvent::Kind::Down: Input::QueueMouse(PointerEventKind::Down, it->position); break;
      case ScriptedEvent::Kind::Move: Input::QueueMouse(PointerEventKind::Move, it->position); break;
      case ScriptedEvent::Kind::Up: Input::QueueMouse(PointerEventKind::Up, it->position); break;
      case ScriptedEvent::Kind::TouchDown: Input::QueueTouch(PointerEventKind::Down, it->finger, it->position); break;
      case ScriptedEvent::Kind::TouchMove: Input::QueueTouch(PointerEventKind::Move, it->finger, it->position); break;
      case ScriptedEvent::Kind::TouchUp: Input::QueueTouch(PointerEventKind::Up, it->finger, it->position); break;
      case ScriptedEvent::Kind::Pause: Application::SetPaused(true); break;
      case ScriptedEvent::Kind::Resume: Application::SetPaused(false); break;
      case ScriptedEvent::Kind::TurnLeft: Screen::SetLandscapeRight(false); break;
      case ScriptedEvent::Kind::TurnRight: Screen::SetLandscapeRight(true); break;
    }
  }
}

}  // namespace nv1
