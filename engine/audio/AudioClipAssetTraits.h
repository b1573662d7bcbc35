#pragma once
// Audio clips load from "audio" entries (WAV, OGG or MP3 files; see AudioClip for when they are
// decoded), keeping the file's bytes (a big file's mapping is shared, not copied); the clip is
// named after its file ("sound_901" for ".../sound_901.wav").
#include "engine/assets/AssetTraits.h"
#include "engine/audio/AudioClip.h"

namespace nv1 {

template <>
struct AssetTraits<AudioClip> {
  static constexpr std::string_view kTypeName = "AudioClip";
  static bool AcceptsKind(std::string_view kind) { return kind == "audio"; }
  static std::shared_ptr<AudioClip> Load(const AssetLoadRequest& request);
};

}  // namespace nv1
