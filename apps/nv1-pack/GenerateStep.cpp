/*
 * Draws images and synthesizes sounds from JSON recipe files and stores them as package files or
 * built-in resources. The recipe files are handled in sorted order. An image recipe may expand
 * into several jobs, and a job may yield a grey copy besides the coloured picture, while a sound
 * recipe gives one file. A malformed recipe stops the step with an error naming the file and the
 * list position.
 */
#include "apps/nv1-pack/GenerateStep.h"

#include <algorithm>

#include "apps/nv1-pack/ArtGenerator.h"
#include "apps/nv1-pack/PackContext.h"
#include "apps/nv1-pack/ui/ImageRecipes.h"

namespace nv1::pack {

namespace {

using Json = nlohmann::ordered_json;

struct Output {
  std::string to;
  bool builtin = false;
};

// Reads where a recipe's result goes. "to" is required; "builtin" may be left out and then means a
// package file.
Output Target(const Json& item, const std::string& where) {
  if (!item.is_object()) throw PackError(where + ": not an object");
  auto to = item.find("to");
  if (to == item.end() || !to->is_string()) throw PackError(where + ": \"to\" is missing");
  Output out{to->get<std::string>(), false};
  if (auto b = item.find("builtin"); b != item.end()) {
    if (!b->is_boolean()) throw PackError(where + ": \"builtin\" must be true or false");
    out.builtin = b->get<bool>();
  }
  return out;
}

void Store(PackContext& context, const Output& out, const std::string& kind, const std::string& bytes, Json import) {
  if (out.builtin) context.AddBuiltin(out.to, kind, bytes, std::move(import));
  else context.AddPackageFile(out.to, kind, bytes, std::move(import));
}

}  // namespace

void GenerateStep::Run(PackContext& context) {
  // A package whose rules name no recipe folder has nothing to generate.
  if (context.rules().generate.empty()) return;
  const std::filesystem::path folder = context.content() / context.rules().generate;
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec))
    throw PackError(folder.string() + ": the recipe folder named by package.json is missing");
  std::vector<std::filesystem::path> recipes;
  for (const auto& item : std::filesystem::directory_iterator(folder))
    if (item.is_regular_file() && item.path().extension() == ".json") recipes.push_back(item.path());
  // Directory iteration has no defined order. Sorting makes assets get added in the same order on
  // each run, which matters because the package version is hashed over the list of entries.
  std::sort(recipes.begin(), recipes.end());
  size_t images = 0, sounds = 0;
  ArtLanguages languages(context);
  for (const auto& file : recipes) {
    const std::string name = file.lexically_relative(context.content()).generic_string();
    Json doc = Json::parse(PackContext::ReadFile(file), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) throw PackError(name + ": not a JSON object");
    if (auto it = doc.find("images"); it != doc.end()) {
      if (!it->is_array()) throw PackError(name + ": \"images\" must be a list");
      const float fileScale = ArtGenerator::FileScale(doc, name);
      for (size_t i = 0; i < it->size(); ++i) {
        const std::string where = name + " images[" + std::to_string(i) + "]";
        for (ImageJob& job : ImageRecipes::Expand((*it)[i], where, languages)) {
          // The file's scale multiplies the recipe's own: 2 in the recipe and 1.5 for the file
          // give 3, and a recipe without a scale gets 1.5.
          if (fileScale != 1) job.recipe["scale"] = job.recipe.value("scale", 1.0f) * fileScale;
          Output out = Target(job.recipe, job.where);
          // The job's path replaces the recipe's "to", because jobs expanded from one recipe need
          // paths of their own. A second entry with the same path would be refused.
          out.to = job.to;
          int width = 0, height = 0;
          std::vector<uint8_t> pixels = ArtGenerator::DrawImage(job.recipe, job.where, width, height, job.language);
          Json import = ArtGenerator::ImportSettings(job.recipe, job.where);
          // `import` is copied here, not moved, because the grey form below may still need it.
          Store(context, out, "texture", ArtGenerator::EncodePng(pixels, width, height), import);
          ++images;
          if (job.gray) {
            // Changes the pixels in place, so the coloured picture must be encoded and stored
            // before this.
            ArtGenerator::ToGray(pixels);
            out.to = ImageRecipes::GrayPath(job.to);
            Store(context, out, "texture", ArtGenerator::EncodePng(pixels, width, height), std::move(import));
            ++images;
          }
        }
      }
    }
    if (auto it = doc.find("sounds"); it != doc.end()) {
      if (!it->is_array()) throw PackError(name + ": \"sounds\" must be a list");
      for (size_t i = 0; i < it->size(); ++i) {
        const Json& item = (*it)[i];
        const std::string where = name + " sounds[" + std::to_string(i) + "]";
        Output out = Target(item, where);
        Store(context, out, "audio", ArtGenerator::SynthesizeWav(item, where), Json::object());
        ++sounds;
      }
    }
  }
  context.Report("generated " + std::to_string(images) + " images and " + std::to_string(sounds) + " sounds");
}

}  // namespace nv1::pack
