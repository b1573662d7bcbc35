#pragma once
// Stands in for the sound and music component until it lands: nothing creates it yet, so no
// music ever plays and the existing instance is always none. Start-up's pause handling reaches
// music through these names. The real class replaces this file whole.

namespace nv1::game {

class MusicManager {
 public:
  // The component when it exists; never creates it.
  static MusicManager* ExistingMusicManager() { return nullptr; }
  // Stops every named music player (there are none yet).
  void StopBGM() {}
};

}  // namespace nv1::game
