#pragma once
// How one item of an image recipe file becomes images:
//
//   "each": [ { "name": "bt_yes", "word": "YES" }, ... ]
//       one image per entry; "{name}" in any string of the item is replaced by the entry's value,
//       and a string that is exactly "{name}" becomes the value itself (so numbers stay numbers);
//   "to": "Assets/QxRes/UIImage/{lang}/bt_yes.png"
//       one image per interface image folder (EN, TC, JA, KO, FR, DE, PT, ES, ID, AR; simplified
//       Chinese reads the TC folder), drawn for that folder's language; "languages": [...]
//       limits the folders;
//   "gray": true
//       also writes the grey form "<name>_gray.png" beside each image.
// "each" expands before "{lang}", so one item can make a whole set in every language.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "apps/nv1-pack/StringsFile.h"
#include "apps/nv1-pack/ui/ImageText.h"
#include "apps/nv1-pack/ui/PackFonts.h"

namespace nv1::pack {

class PackContext;

// The languages images are drawn for: their folders, text tables and the package's fonts.
class ArtLanguages {
 public:
  // Folders of the interface images, in the order they are written.
  static const std::vector<std::string>& ImageFolders();

  explicit ArtLanguages(PackContext& context);
  const ArtLanguage& Folder(const std::string& folder, const std::string& where);

 private:
  PackContext& context_;
  PackFonts fonts_;
  std::map<std::string, StringsFile::Entries> strings_;
  std::map<std::string, nlohmann::ordered_json> tables_;  // "<folder>/<table>"
  std::map<std::string, std::unique_ptr<ArtLanguage>> languages_;
};

struct ImageJob {
  nlohmann::ordered_json recipe;  // the item with its parameters filled in
  std::string to;
  std::string where;                      // for messages: file, item, entry and folder
  const ArtLanguage* language = nullptr;  // null for an image that is not per language
  bool gray = false;
};

class ImageRecipes {
 public:
  static constexpr const char* kLanguagePlaceholder = "{lang}";

  static std::vector<ImageJob> Expand(const nlohmann::ordered_json& item, const std::string& where,
                                      ArtLanguages& languages);
  // `value` with every "{key}" of `parameters` filled in.
  static nlohmann::ordered_json Substitute(const nlohmann::ordered_json& value,
                                           const nlohmann::ordered_json& parameters);
  // "<folder>/<name>.png" -> "<folder>/<name>_gray.png".
  static std::string GrayPath(const std::string& to);
};

}  // namespace nv1::pack
