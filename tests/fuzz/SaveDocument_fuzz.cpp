// The save document's reader (GameData::FromJson over the strict value reader) on arbitrary
// JSON text, without tables. A document is either refused whole with an InvalidDataError or
// read; any other error escaping is a fault, and so is a read document whose state does not
// write and read back to the same document.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Errors.h"
#include "src/data/GameData.h"
#include "src/data/Nv1DataFile.h"
#include "src/data/QxDataManager.h"

using nv1::game::GameData;
using Json = nlohmann::ordered_json;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool once = [] {
    // No tables: every table reads as missing.
    nv1::game::Nv1DataFile::SetAssetLoader([](const std::string&, std::shared_ptr<const nv1::ByteBuffer>&) { return false; });
    return true;
  }();
  (void)once;
  Json doc = Json::parse(data, data + size, nullptr, false);
  if (doc.is_discarded()) return 0;
  nv1::game::QxDataManager::ResetShareDataManager();
  auto state = std::make_shared<GameData>();
  try {
    state->FromJson(doc);
  } catch (const nv1::InvalidDataError&) {
    return 0;
  }
  const std::string written = state->ToJson().dump();
  nv1::game::QxDataManager::ResetShareDataManager();
  auto again = std::make_shared<GameData>();
  again->FromJson(Json::parse(written));
  if (again->ToJson().dump() != written) __builtin_trap();
  return 0;
}
