#pragma once
// A save file on disk read back as the next start would read it.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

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

}  // namespace nv1::testing
