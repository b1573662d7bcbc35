/*
 * Turns a JSON list of sound families into WAV files in the package. For each name, Build derives
 * a pitch, has Voice compose a list of notes through Note, wraps that list in a recipe with a
 * sample rate and seed, and passes the synthesised result to the context. A missing list is
 * accepted as no sounds, while a malformed entry or an unknown voice stops the build with a
 * PackError that gives its position.
 */
#include "apps/nv1-pack/anim/SoundBuilder.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "apps/nv1-pack/ArtGenerator.h"
#include "apps/nv1-pack/PackContext.h"

namespace nv1::pack::anim {

namespace {

using Json = nlohmann::ordered_json;

// Equal f0 and f1 hold one pitch, while different values set separate start and end frequencies,
// as in the punch's drop from 150 to 55.
Json Note(float at, float duration, const char* wave, float f0, float f1, float volume, float attack = 0.004f,
          float release = 0.05f) {
  return {{"at", at}, {"duration", duration}, {"wave", wave}, {"frequency", f0}, {"endFrequency", f1},
          {"volume", volume}, {"attack", attack}, {"release", release}};
}

// The notes of one voice at a pitch factor.
Json Voice(const std::string& voice, float p, const std::string& where) {
  Json n = Json::array();
  if (voice == "punch") {
    // Noise notes here and below pass 1 for both frequencies and leave out p, so the pitch factor
    // alters only the tonal layers of a voice.
    n.push_back(Note(0, 0.09f, "noise", 1, 1, 0.5f, 0.002f, 0.07f));
    n.push_back(Note(0, 0.14f, "sine", 150 * p, 55 * p, 0.7f, 0.002f, 0.1f));
  } else if (voice == "slash") {
    n.push_back(Note(0, 0.16f, "noise", 1, 1, 0.35f, 0.03f, 0.1f));
    n.push_back(Note(0.02f, 0.12f, "saw", 1400 * p, 500 * p, 0.12f, 0.01f, 0.08f));
  } else if (voice == "gun") {
    n.push_back(Note(0, 0.05f, "noise", 1, 1, 0.8f, 0.001f, 0.04f));
    n.push_back(Note(0, 0.2f, "square", 220 * p, 60 * p, 0.3f, 0.001f, 0.18f));
  } else if (voice == "whoosh") {
    n.push_back(Note(0, 0.25f, "noise", 1, 1, 0.25f, 0.1f, 0.12f));
    n.push_back(Note(0, 0.25f, "sine", 300 * p, 700 * p, 0.12f, 0.08f, 0.12f));
  } else if (voice == "glass") {
    n.push_back(Note(0, 0.12f, "noise", 1, 1, 0.5f, 0.001f, 0.1f));
    // The three tones start at 2200, 2800 and 3400 (times p), each 0.01 after the one before, and
    // all end at 1800 * p.
    for (int i = 0; i < 3; ++i) n.push_back(Note(0.01f * float(i), 0.3f, "triangle", (2200 + 600 * float(i)) * p, 1800 * p, 0.12f, 0.002f, 0.25f));
  } else if (voice == "chime" || voice == "heal") {
    const float base = voice == "heal" ? 660 : 880;
    // A ratio of 1.26 is about four semitones, so at p = 1 the chime plays roughly 880, 1109 and
    // 1397. The heal voice has the same shape from 660.
    for (int i = 0; i < 3; ++i) n.push_back(Note(0.07f * float(i), 0.35f, "sine", base * p * std::pow(1.26f, float(i)), base * p * std::pow(1.26f, float(i)), 0.3f, 0.005f, 0.3f));
  } else if (voice == "rise") {
    n.push_back(Note(0, 0.45f, "saw", 200 * p, 900 * p, 0.18f, 0.05f, 0.15f));
    n.push_back(Note(0, 0.45f, "sine", 400 * p, 1800 * p, 0.2f, 0.05f, 0.15f));
  } else if (voice == "magic") {
    for (int i = 0; i < 5; ++i) n.push_back(Note(0.05f * float(i), 0.2f, "triangle", 1000 * p * (1 + 0.2f * float(i)), 1200 * p * (1 + 0.2f * float(i)), 0.2f, 0.003f, 0.15f));
    n.push_back(Note(0, 0.5f, "noise", 1, 1, 0.06f, 0.1f, 0.3f));
  } else if (voice == "boom") {
    n.push_back(Note(0, 0.5f, "noise", 1, 1, 0.6f, 0.002f, 0.45f));
    n.push_back(Note(0, 0.6f, "sine", 90 * p, 30 * p, 0.8f, 0.002f, 0.5f));
  } else if (voice == "bite" || voice == "bark") {
    n.push_back(Note(0, 0.07f, "noise", 1, 1, 0.4f, 0.002f, 0.05f));
    n.push_back(Note(0.02f, voice == "bark" ? 0.16f : 0.1f, "saw", 420 * p, 260 * p, 0.35f, 0.005f, 0.06f));
  } else if (voice == "grunt" || voice == "dead") {
    // The release is 60% of the length, so it follows the longer voice: 0.33 for "dead" and 0.132
    // for "grunt".
    const float len = voice == "dead" ? 0.55f : 0.22f;
    n.push_back(Note(0, len, "saw", 190 * p, (voice == "dead" ? 70 : 130) * p, 0.3f, 0.01f, len * 0.6f));
    n.push_back(Note(0, len, "square", 95 * p, 40 * p, 0.12f, 0.01f, len * 0.6f));
  } else if (voice == "thud") {
    n.push_back(Note(0, 0.25f, "sine", 110 * p, 40 * p, 0.8f, 0.002f, 0.22f));
    n.push_back(Note(0, 0.12f, "noise", 1, 1, 0.3f, 0.002f, 0.1f));
  } else if (voice == "click") {
    n.push_back(Note(0, 0.05f, "square", 1200 * p, 900 * p, 0.25f, 0.001f, 0.03f));
  } else if (voice == "coin") {
    n.push_back(Note(0, 0.08f, "square", 988 * p, 988 * p, 0.2f, 0.002f, 0.02f));
    n.push_back(Note(0.08f, 0.25f, "square", 1319 * p, 1319 * p, 0.2f, 0.002f, 0.2f));
  } else if (voice == "fanfare") {
    const float notes[] = {523, 659, 784, 1047};
    // Notes start 0.12 apart and the first three last 0.14, so they overlap slightly. The last one
    // is held for 0.6 with a longer release.
    for (int i = 0; i < 4; ++i) n.push_back(Note(0.12f * float(i), i == 3 ? 0.6f : 0.14f, "square", notes[i] * p, notes[i] * p, 0.2f, 0.005f, i == 3 ? 0.4f : 0.05f));
  } else if (voice == "fail") {
    const float notes[] = {392, 330, 262, 196};
    // Each note sags by 3% as it sounds, for example from 392 to about 380.
    for (int i = 0; i < 4; ++i) n.push_back(Note(0.18f * float(i), 0.22f, "triangle", notes[i] * p, notes[i] * p * 0.97f, 0.3f, 0.01f, 0.1f));
  } else if (voice == "gong") {
    n.push_back(Note(0, 1.2f, "sine", 180 * p, 170 * p, 0.5f, 0.003f, 1.0f));
    n.push_back(Note(0, 1.0f, "sine", 452 * p, 440 * p, 0.2f, 0.003f, 0.9f));
    n.push_back(Note(0, 0.1f, "noise", 1, 1, 0.3f, 0.001f, 0.09f));
  } else if (voice == "music") {
    // A short loop: bass and a little tune over four bars of a minor scale.
    const float scale[] = {220, 247, 262, 294, 330, 349, 392, 440};
    // The tune and bass entries are indexes into scale and must stay within 0..7. Sixteen tune
    // steps of 0.4 and four bass notes of 1.6 both span 6.4, so a change to one length or count
    // needs a matching change in the other.
    const int tune[] = {0, 2, 4, 2, 5, 4, 2, 1, 0, 2, 4, 7, 6, 4, 2, 0};
    const int bass[] = {0, 0, 5, 3};
    // Halving the frequency puts the bass an octave below the scale.
    for (int b = 0; b < 4; ++b) n.push_back(Note(1.6f * float(b), 1.55f, "triangle", scale[bass[b]] * p / 2, scale[bass[b]] * p / 2, 0.28f, 0.01f, 0.2f));
    for (int i = 0; i < 16; ++i) n.push_back(Note(0.4f * float(i), 0.36f, "square", scale[tune[i]] * p, scale[tune[i]] * p, 0.09f, 0.01f, 0.12f));
    // Even steps are louder (0.12 against 0.05), which marks the beat.
    for (int i = 0; i < 16; ++i) n.push_back(Note(0.4f * float(i), 0.05f, "noise", 1, 1, i % 2 ? 0.05f : 0.12f, 0.001f, 0.04f));
  } else {
    // Reached only when a name is actually synthesised, so a family whose names are all skipped
    // doesn't have its voice checked.
    throw PackError(where + ": unknown voice \"" + voice + "\"");
  }
  return n;
}

}  // namespace

size_t SoundBuilder::Build(const std::filesystem::path& folder, PackContext& context) {
  const std::filesystem::path file = folder / "sounds.json";
  std::error_code ec;
  // The error_code overload reports a file system problem as false instead of throwing, so that
  // case also returns 0.
  if (!std::filesystem::is_regular_file(file, ec)) return 0;
  // Parsing with exceptions off yields a discarded value for bad JSON, which the next check turns
  // into a PackError along with a wrong structure.
  Json doc = Json::parse(PackContext::ReadFile(file), nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("sounds") || !doc["sounds"].is_array())
    throw PackError("anim/sounds.json: needs a \"sounds\" list");
  size_t written = 0;
  for (size_t i = 0; i < doc["sounds"].size(); ++i) {
    const Json& family = doc["sounds"][i];
    const std::string where = "anim/sounds.json sounds[" + std::to_string(i) + "]";
    if (!family.is_object() || !family.contains("names") || !family.contains("voice")) throw PackError(where + ": needs \"names\" and \"voice\"");
    const float pitch = family.value("pitch", 1.0f);
    const std::string voice = family["voice"].get<std::string>();
    int step = 0;
    for (const Json& name : family["names"]) {
      const std::string path = "Assets/QxRes/Audio/" + name.get<std::string>() + ".wav";
      // The factor cycles through 1, 1.06, 1.124, 1.191 and 1.262, then starts again at the sixth
      // name. The step advances before the skip below, so a name that already exists still uses
      // its place and the names after it keep their pitch.
      const float p = pitch * std::pow(1.06f, float(step++ % 5));
      if (context.HasPackagePath(path)) continue;
      // The seed follows the count of sounds written so far, so each sound in a run gets its own,
      // and adding or skipping an earlier name changes the seeds of later ones. Music, by far the
      // longest voice, uses the lower sample rate and so needs fewer samples.
      const Json recipe = {{"sampleRate", voice == "music" ? 16000 : 22050}, {"seed", int(written) + 7}, {"notes", Voice(voice, p, where)}};
      context.AddPackageFile(path, "audio", ArtGenerator::SynthesizeWav(recipe, where + " " + name.get<std::string>()));
      ++written;
    }
  }
  return written;
}

}  // namespace nv1::pack::anim
