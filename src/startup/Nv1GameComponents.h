#pragma once
// Registers the game's component types by name, so that templates and scenes can hold them.
// The program calls it once at start-up; calling it again is harmless.
namespace nv1::game {

class Nv1GameComponents {
 public:
  static void Register();
};

}  // namespace nv1::game
