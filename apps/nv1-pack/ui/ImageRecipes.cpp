/*
 * Expands one recipe item into concrete image jobs and supplies the language data they are drawn
 * with. Expand first makes one variant per "each" entry through Substitute, then one job per
 * language folder when the target path holds the language placeholder. Folder loads each language
 * once, and jobs keep plain pointers to the result, so the ArtLanguages object must outlive them.
 */
#include "apps/nv1-pack/ui/ImageRecipes.h"

#include "apps/nv1-pack/PackContext.h"
#include "src/app/Nv1LanguageSettings.h"

namespace nv1::pack {

namespace {

using Json = nlohmann::ordered_json;

// The search resumes after the inserted text, so a replacement that contains the pattern isn't
// expanded again. The pattern must not be empty, or the loop would never end.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// Strings are taken as they are because dump() would add quotes; a number such as 24 becomes "24".
std::string AsText(const Json& value) { return value.is_string() ? value.get<std::string>() : value.dump(); }

}  // namespace

const std::vector<std::string>& ArtLanguages::ImageFolders() {
  static const std::vector<std::string> folders = {"EN", "TC", "JA", "KO", "FR", "DE", "PT", "ES", "ID", "AR"};
  return folders;
}

// Keeps a reference to the context, which must live longer. The languages handed out point back
// into this object, so it must not be moved once Folder has been called.
ArtLanguages::ArtLanguages(PackContext& context) : context_(context), fonts_(context.rules()) {}

const ArtLanguage& ArtLanguages::Folder(const std::string& folder, const std::string& where) {
  if (auto it = languages_.find(folder); it != languages_.end()) return *it->second;
  auto language = std::make_unique<ArtLanguage>();
  language->folder = folder;
  if (!game::Nv1LanguageSettings::TryParseLanguageDirectory(folder, language->language))
    throw PackError(where + ": \"" + folder + "\" is not a language folder");
  const std::filesystem::path file = context_.content() / "strings" / folder / "Localizable.strings";
  std::error_code ec;
  // Pointers into strings_ stay valid as more folders are added, because std::map doesn't move its
  // elements.
  if (std::filesystem::is_regular_file(file, ec))
    language->strings = &(strings_[folder] = StringsFile::Parse(PackContext::ReadFile(file)));
  language->fonts = &fonts_;
  // Tables load on first request and are then served from tables_. A missing file gives null and
  // isn't remembered, so the next request looks on disk again. The folder name is captured by
  // value because the function outlives this call.
  language->table = [this, folder](const std::string& name) -> const Json* {
    const std::string key = folder + "/" + name;
    if (auto it = tables_.find(key); it != tables_.end()) return &it->second;
    const std::filesystem::path file = context_.content() / "tables" / folder / (name + ".json");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return nullptr;
    Json rows = Json::parse(PackContext::ReadFile(file), nullptr, false);
    if (rows.is_discarded()) throw PackError(file.string() + ": not valid JSON");
    return &(tables_[key] = std::move(rows));
  };
  // Stored before the nested call below, which adds to the same map; the reference is to the
  // object behind the unique_ptr, so it stays valid.
  ArtLanguage& made = *(languages_[folder] = std::move(language));
  // Both Chinese scripts read the folder TC (QxUtility::QxTryLoadUiSprite).
  if (folder == "TC") made.alsoShownTo = &Folder("SC", where);
  return made;
}

// Recurses through arrays and object values but leaves object keys as they are. With n = 24, "{n}"
// becomes the number 24, while "w{n}" becomes the text "w24".
Json ImageRecipes::Substitute(const Json& value, const Json& parameters) {
  if (value.is_string()) {
    const std::string text = value.get<std::string>();
    for (auto it = parameters.begin(); it != parameters.end(); ++it)
      if (text == "{" + it.key() + "}") return *it;
    std::string out = text;
    // Parameters are applied in their listed order, so text inserted by one may contain a
    // placeholder that a later one fills. Placeholders without a parameter, normally {lang},
    // remain for Expand.
    for (auto it = parameters.begin(); it != parameters.end(); ++it) out = ReplaceAll(out, "{" + it.key() + "}", AsText(*it));
    return out;
  }
  if (value.is_array()) {
    Json out = Json::array();
    for (const Json& v : value) out.push_back(Substitute(v, parameters));
    return out;
  }
  if (value.is_object()) {
    Json out = Json::object();
    for (auto it = value.begin(); it != value.end(); ++it) out[it.key()] = Substitute(*it, parameters);
    return out;
  }
  return value;
}

std::string ImageRecipes::GrayPath(const std::string& to) {
  const size_t dot = to.rfind('.');
  const size_t slash = to.rfind('/');
  // A dot before the last slash belongs to a folder name, so "a.b/c" becomes "a.b/c_gray".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return to + "_gray";
  return to.substr(0, dot) + "_gray" + to.substr(dot);
}

// Two "each" entries with {lang} in "to" and no "languages" give 2 * 10 = 20 jobs.
std::vector<ImageJob> ImageRecipes::Expand(const Json& item, const std::string& where, ArtLanguages& languages) {
  if (!item.is_object()) throw PackError(where + ": not an object");
  std::vector<std::pair<Json, std::string>> variants;  // recipe, where
  if (auto each = item.find("each"); each != item.end()) {
    if (!each->is_array() || each->empty()) throw PackError(where + ": \"each\" must list parameter objects");
    Json base = item;
    // Removed so that neither the substitution nor the finished recipes carry the parameter list.
    base.erase("each");
    for (size_t i = 0; i < each->size(); ++i) {
      if (!(*each)[i].is_object()) throw PackError(where + " each[" + std::to_string(i) + "]: not an object");
      variants.emplace_back(Substitute(base, (*each)[i]), where + " each[" + std::to_string(i) + "]");
    }
  } else {
    variants.emplace_back(item, where);
  }

  std::vector<ImageJob> jobs;
  for (auto& [recipe, at] : variants) {
    auto to = recipe.find("to");
    if (to == recipe.end() || !to->is_string()) throw PackError(at + ": \"to\" is missing");
    const std::string target = to->get<std::string>();
    bool gray = false;
    if (auto g = recipe.find("gray"); g != recipe.end()) {
      if (!g->is_boolean()) throw PackError(at + ": \"gray\" must be true or false");
      gray = g->get<bool>();
    }
    if (target.find(kLanguagePlaceholder) == std::string::npos) {
      if (recipe.contains("languages")) throw PackError(at + ": \"languages\" needs {lang} in \"to\"");
      jobs.push_back({recipe, target, at, nullptr, gray});
      continue;
    }
    std::vector<std::string> folders = ArtLanguages::ImageFolders();
    if (auto only = recipe.find("languages"); only != recipe.end()) {
      if (!only->is_array()) throw PackError(at + ": \"languages\" must list folders");
      // The list replaces the default folders, so an empty one produces no jobs.
      folders.clear();
      for (const Json& f : *only) {
        if (!f.is_string()) throw PackError(at + ": \"languages\" must list folders");
        folders.push_back(f.get<std::string>());
      }
    }
    for (const std::string& folder : folders) {
      const std::string here = at + " " + folder;
      // Only the job's own path has the folder filled in; the copied recipe keeps {lang} in its
      // "to". An unknown folder name already throws here, before anything is drawn.
      jobs.push_back({recipe, ReplaceAll(target, kLanguagePlaceholder, folder), here, &languages.Folder(folder, here), gray});
    }
  }
  return jobs;
}

}  // namespace nv1::pack
