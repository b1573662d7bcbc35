/*
 * Moves the process-wide `current` between closed, silent and speakers, closing what is open
 * before it opens the next device. OpenOn loads SDL, waits for the mixer table, picks the driver,
 * starts the audio subsystem and opens the device, in that order. `current` changes only after the
 * last step succeeds, so a failed open leaves it at None.
 */
#include "engine/audio/AudioOutput.h"

#include "engine/audio/MixerLibrary.h"
#include "engine/core/Errors.h"
#include "engine/platform/SdlLibrary.h"

namespace nv1 {
namespace {

AudioOutput::Device current = AudioOutput::Device::None;

void Close() {
  if (current == AudioOutput::Device::None) return;
  MixerLibrary::Loaded().CloseAudio();
  Sdl().QuitSubSystem(SDL_INIT_AUDIO);
  current = AudioOutput::Device::None;
}

bool OpenOn(AudioOutput::Device device, std::string* error) {
  if (!SdlLibrary::Load(error)) return false;
  const MixerFunctions* mix = MixerLibrary::Wait(error);
  if (!mix) return false;
  if (device == AudioOutput::Device::Silent) {
    // Overrides SDL_AUDIODRIVER from the environment: silent means the dummy driver.
    Sdl().SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
  } else {
    // Clears the dummy driver that an earlier silent open forced; otherwise the speakers would
    // stay silent.
    Sdl().ResetHint(SDL_HINT_AUDIODRIVER);
  }
  if (Sdl().InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (error) *error = Sdl().GetError();
    return false;
  }
  static const int decoders = mix->Init(MIX_INIT_OGG | MIX_INIT_MP3);
  (void)decoders;
  // No allowed changes: SDL converts to the device, and decoded clips keep one format.
  if (mix->OpenAudioDevice(AudioOutput::kFrequency, AUDIO_S16SYS, AudioOutput::kChannels, 1024, nullptr, 0) != 0) {
    if (error) *error = Sdl().GetError();
    // Balances the InitSubSystem above, since Close does nothing while `current` is None.
    Sdl().QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  current = device;
  return true;
}

}  // namespace

AudioOutput::Device AudioOutput::device() { return current; }

bool AudioOutput::Open(Device device, std::string* error) {
  if (device == current) return true;
  Close();
  if (device == Device::None) return true;
  if (OpenOn(device, error)) return true;
  // The result stays false even when this fallback opens, and the nullptr keeps the speakers' own
  // error in `error`.
  if (device == Device::Speakers) OpenOn(Device::Silent, nullptr);
  return false;
}

void AudioOutput::EnsureOpen() {
  if (current != Device::None) return;
  std::string error;
  if (!Open(Device::Silent, &error)) throw InvalidOperationError("[Audio] the silent audio output cannot open: " + error);
}

}  // namespace nv1
