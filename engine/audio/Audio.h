#pragma once
// engine/audio, what the game may use: audio clips, sources and the mixer.
// The game includes this header or any header it names; the module's other headers are its own: the
// output device and the two mixers behind AudioMixer.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioClipAssetTraits.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
