#pragma once
// A save file on disk read back as the next start would read it, and a save written in its
// place as the game writes it (for tests that start the game on a prepared save).
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/platform/Bytes.h"
#include "src/data/Nv1SaveCodec.h"

namespace nv1::testing {

// The save's JSON in json (legacy when it was the old plain form); false, with the reason in
// error, when the file does not decode.
inline bool DecodeSaveFile(const std::filesystem::path& path, std::string& json, bool& legacy, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return game::Nv1SaveCodec::TryDecode(AsBytes(bytes), json, legacy, error);
}

// The save's document; an empty object, with `error` set, when the file does not decode.
inline nlohmann::json ReadSaveDocument(const std::filesystem::path& path, std::string& error) {
  std::string json;
  bool legacy = false;
  if (!DecodeSaveFile(path, json, legacy, error) || json.empty()) return nlohmann::json::object();
  return nlohmann::json::parse(json);
}

// Replaces the file with the document in the save's container.
inline void WriteSaveDocument(const std::filesystem::path& path, const nlohmann::json& save) {
  const ByteBuffer bytes = game::Nv1SaveCodec::Encode(save.dump());
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

}  // namespace nv1::testing
