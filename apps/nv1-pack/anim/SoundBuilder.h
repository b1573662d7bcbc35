#pragma once
// The sound effects and music loops of anim/sounds.json, synthesised by the art generator's
// tone and noise synthesiser (ArtGenerator::SynthesizeWav) from a few voices:
//   { "sounds": [ { "names": ["sound_401", "sound_402"], "voice": "punch", "pitch": 1.1 }, ... ] }
// Each name gets the voice, its pitch stepped a little per name so neighbours differ. A name
// the generate/ recipes already made is left to them. Written to "Assets/QxRes/Audio/<name>.wav".
#include <cstddef>
#include <filesystem>

namespace nv1::pack {
class PackContext;
}

namespace nv1::pack::anim {

class SoundBuilder {
 public:
  // The number of sounds written.
  static size_t Build(const std::filesystem::path& folder, PackContext& context);
};

}  // namespace nv1::pack::anim
