/*
 * Reads the recipe folder, compiles each recipe and adds the result to the package. Files are
 * first all loaded, those starting with "_" into the shared library and the rest by template name,
 * and only then is anything compiled, because a recipe may copy another or use any shared entry.
 */
#include "apps/nv1-pack/ui/UiTemplateStep.h"

#include <algorithm>
#include <map>

#include "apps/nv1-pack/PackContext.h"
#include "apps/nv1-pack/SourceCheck.h"
#include "apps/nv1-pack/ui/UiRecipe.h"

namespace nv1::pack {

void UiTemplateStep::Run(PackContext& context) {
  if (context.rules().ui.empty()) return;
  using Json = nlohmann::ordered_json;
  const std::filesystem::path folder = context.content() / context.rules().ui;
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec))
    throw PackError(folder.string() + ": the interface recipe folder named by package.json is missing");
  std::vector<std::filesystem::path> files;
  for (const auto& item : std::filesystem::directory_iterator(folder))
    if (item.is_regular_file() && item.path().extension() == ".json") files.push_back(item.path());
  // Directory order is unspecified; sorting makes loading, and which file a duplicate error names,
  // repeatable.
  std::sort(files.begin(), files.end());

  UiLibrary library;
  std::map<std::string, Json> recipes;  // by template name
  std::map<std::string, std::string> sources;
  for (const auto& file : files) {
    const std::string source = file.lexically_relative(context.content()).generic_string();
    // Parsing without exceptions yields a discarded value on bad JSON, so the error below can name
    // the file.
    Json doc = Json::parse(PackContext::ReadFile(file), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) throw PackError(source + ": not a JSON object");
    if (file.filename().string().front() == '_') {
      library.Add(doc, source);
      continue;
    }
    const std::string name = doc.value("name", file.stem().string());
    if (sources.count(name)) throw PackError(source + ": the template " + name + " is also written by " + sources[name]);
    sources[name] = source;
    recipes[name] = std::move(doc);
  }
  // Captures the map by reference and hands out pointers into it, so `recipes` must not change
  // while compiling.
  library.recipe = [&recipes](const std::string& name) -> const Json* {
    auto it = recipes.find(name);
    return it == recipes.end() ? nullptr : &it->second;
  };
  for (const auto& [name, recipe] : recipes) {
    const std::string& source = sources[name];
    const std::string bytes = UiRecipe::Compile(recipe, library, source).dump(1);
    CheckSource("template", bytes, source);
    context.AddPackageFile(UiRecipe::TargetPath(recipe, name), "template", bytes);
  }
  context.Report("ui: " + std::to_string(recipes.size()) + " interface templates written from recipes");
}

}  // namespace nv1::pack
