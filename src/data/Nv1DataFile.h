#pragma once
// Finds a game-data table by name, in the current language's folder or in "Common", loads
// its file through the asset service and opens its container.
//
//   localized tables:  Assets/QxRes/GameData/<CurrentLanguage>/<name>.dat.bytes
//   every other table: Assets/QxRes/GameData/Common/<name>.dat.bytes
//
// A missing localized table falls back to the English one, except in the languages that must
// ship their own tables (PT, ES, ID, AR), which log an error and get none. A file that exists
// but is not a valid container for its path always raises (see Nv1DataCodec).
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/Bytes.h"
#include "engine/platform/SecureWipe.h"
#include "src/data/IQxInfo.h"
#include "src/data/Nv1BinaryTable.h"

namespace nv1::game {

class Nv1DataFile {
 public:
  static constexpr std::string_view GameDataAssetDirectory = "Assets/QxRes/GameData";

  // Folder code of the localized tables, and of the text tables and localised images: "EN" until
  // Nv1LanguageSettings applies the resolved display language. Later changes affect only tables
  // loaded afterwards.
  static const std::string& CurrentLanguage();
  static void SetCurrentLanguage(std::string folderCode);

  // The tables that exist once per language.
  static const std::set<std::string, std::less<>>& LocalizedFileNameSet();

  // Table files are text assets of the package, fetched through QxUtility::QxTryLoadRes (so
  // nothing loads before the asset service is ready, and only paths the package lists).
  //
  // Tests that serve tables from memory may replace that fetch: given the asset path, true
  // with its bytes when the file exists (the bytes may be null for a null asset), false when
  // the load failed. ResetForTests (or an empty loader) restores the asset service.
  using AssetLoader = std::function<bool(const std::string& assetPath, std::shared_ptr<const ByteBuffer>& bytes)>;
  static void SetAssetLoader(AssetLoader loader);

  // The decrypted body of the table `fileName` (no extension), or none when no file is found.
  static std::optional<ByteBuffer> LoadBytes(std::string_view fileName);

  // The table's rows, or none when no file is found. The plaintext is wiped once the rows are
  // read, also when reading fails.
  template <Nv1TableRow T>
  static std::optional<std::vector<std::shared_ptr<T>>> LoadInfoList(std::string_view fileName);

  // "EN", tables from the asset service.
  static void ResetForTests();
};

template <Nv1TableRow T>
std::optional<std::vector<std::shared_ptr<T>>> Nv1DataFile::LoadInfoList(std::string_view fileName) {
  std::optional<ByteBuffer> bytes = LoadBytes(fileName);
  if (!bytes) return std::nullopt;
  ScopedWipe<ByteBuffer> wipePlaintext(*bytes);
  return Nv1BinaryTable::Read<T>(*bytes, fileName);
}

}  // namespace nv1::game
