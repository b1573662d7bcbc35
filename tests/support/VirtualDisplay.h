#pragma once
// A virtual X display for window tests: an Xvfb server of its own on the first free display
// number, gone with the object, and a mouse faked through its test extension (the events take
// the server's own path to the window under the pointer, as a player's mouse does). Tests skip
// when name() is empty or the mouse is not available.
#include <sys/types.h>

#include <string>

namespace nv1::testing {

class VirtualDisplay {
 public:
  // Starts the server with one screen of width x height pixels; waits up to 15 s for it.
  VirtualDisplay(int width, int height);
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  // ":N", or empty when no server came up.
  const std::string& name() const { return name_; }
  // A connection that can fake the mouse is open.
  bool HasMouse() const { return connection_ != nullptr; }
  // Root-window pixels, y down.
  void MoveMouse(int x, int y);
  void PressLeftButton(bool down);

 private:
  pid_t pid_ = -1;
  std::string name_;
  void* connection_ = nullptr;  // the X connection, kept out of this header
};

}  // namespace nv1::testing
