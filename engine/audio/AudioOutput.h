#pragma once
// The one SDL2_mixer output of the process. Clips are decoded into its format, which never
// changes (44.1 kHz, 16-bit, stereo, converted by SDL whatever the device wants), so a clip
// decoded while the output is silent plays unchanged once it goes to the speakers.
//
// The silent output runs SDL's dummy audio driver: nothing is heard, nothing needs a sound
// card, and decoding works the same. Headless runs and tests use it; the window build asks for
// the speakers and keeps the silent output when there are none.
#include <string>

namespace nv1 {

class AudioOutput {
 public:
  static constexpr int kFrequency = 44100;
  static constexpr int kChannels = 2;
  static constexpr int kBytesPerFrame = 4;  // two 16-bit samples

  enum class Device { None, Silent, Speakers };

  // Opens (or switches to) the device. False with SDL's reason in `error` when it cannot; a
  // failed switch to the speakers falls back to the silent output.
  static bool Open(Device device, std::string* error = nullptr);
  // Opens the silent output when nothing is open yet; throws InvalidOperationError when even
  // that fails (decoding has nothing to decode into).
  static void EnsureOpen();
  static Device device();
};

}  // namespace nv1
