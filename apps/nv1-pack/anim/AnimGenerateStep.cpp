/*
 * Turns the animation recipes of a content folder into package files. Run loads the library, draws
 * its sprites on worker threads, then adds files in a fixed order: textures, the anchor catalogue,
 * a template and controller for each animation, and the sounds. The rules step works on what the
 * package holds by then, so it has to run after the steps that add files. Both steps do nothing
 * when rigs.json is absent.
 */
#include "apps/nv1-pack/anim/AnimGenerateStep.h"

#include <algorithm>
#include <future>

#include "apps/nv1-pack/ArtGenerator.h"
#include "apps/nv1-pack/PackContext.h"
#include "apps/nv1-pack/anim/AnimBaker.h"
#include "apps/nv1-pack/anim/AnimContentCheck.h"
#include "apps/nv1-pack/anim/AnimLibrary.h"
#include "apps/nv1-pack/anim/SoundBuilder.h"
#include "src/app/QxUtility.h"

namespace nv1::pack {

namespace {

using Json = nlohmann::ordered_json;

// Drawing is the slow part: the sprites are drawn on a few threads, each image on its own, and
// stored in name order so the package is the same whatever the timing.
std::vector<std::string> DrawSprites(const std::map<std::string, anim::SpriteImage>& sprites) {
  // Pointers into the map let the workers reach a sprite by index; the map must stay unchanged
  // until they finish.
  std::vector<const std::pair<const std::string, anim::SpriteImage>*> list;
  for (const auto& item : sprites) list.push_back(&item);
  std::vector<std::string> png(list.size());
  // hardware_concurrency may return 0 when the count is unknown, and the clamp then still gives
  // one thread.
  const size_t threads = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 4);
  std::vector<std::future<void>> jobs;
  for (size_t t = 0; t < threads; ++t)
    jobs.push_back(std::async(std::launch::async, [&, t] {
      // Each worker takes every threads-th sprite: with 4 threads and 10 sprites, worker 1 draws
      // 1, 5 and 9. No two workers write the same slot of png, so no lock is needed.
      for (size_t i = t; i < list.size(); i += threads) {
        int w = 0, h = 0;
        const std::string where = "anim sprite " + list[i]->first;
        const std::vector<uint8_t> pixels = ArtGenerator::DrawImage(list[i]->second.recipe, where, w, h);
        png[i] = ArtGenerator::EncodePng(pixels, w, h);
      }
    }));
  // get() rethrows what a worker threw, so a bad recipe fails the whole step.
  for (auto& job : jobs) job.get();
  return png;
}

}  // namespace

bool AnimGenerateStep::HasRecipes(const PackContext& context) {
  std::error_code ec;
  return std::filesystem::is_regular_file(context.content() / kFolder / "rigs.json", ec);
}

void AnimGenerateStep::Run(PackContext& context) {
  const std::filesystem::path folder = context.content() / kFolder;
  if (!HasRecipes(context)) return;
  anim::AnimLibrary library = anim::AnimLibrary::Load(folder);

  const std::vector<std::string> png = DrawSprites(library.sprites);
  // Counts along with the loop below, which walks the same map in the same order as DrawSprites
  // did.
  size_t index = 0;
  Json anchors = Json::array();
  for (const auto& [name, image] : library.sprites) {
    // One unit a recipe pixel: a sprite drawn finer ("scale") has as many more pixels per unit.
    Json recipe = image.recipe;
    recipe["import"] = Json{{"pixelsPerUnit", 1}, {"pivot", {0.5, 0.5}}};
    context.AddPackageFile(game::QxUtility::QxBuildFlashSpritePath(name), "texture", png[index++],
                           ArtGenerator::ImportSettings(recipe, "anim sprite " + name));
    if (image.inCatalog)
      anchors.push_back({{"spriteName", name}, {"localM03", anim::AnimBaker::Round(image.anchorX)},
                         {"localM13", anim::AnimBaker::Round(image.anchorY)}});
  }
  // std::map keeps the names in ordinal order, the order the catalogue stores them in.
  context.AddPackageFile(kAnchorCatalogPath, "spriteAnchorCatalog", Json{{"entries", std::move(anchors)}}.dump(1) + "\n");
  size_t curves = 0;
  for (const anim::AnimDoc& doc : library.docs) {
    anim::BakedAnimation baked = anim::AnimBaker::Bake(doc);
    context.AddPackageFile(baked.templatePath, "template", baked.templateJson);
    context.AddPackageFile(baked.controllerPath, "animatorController", baked.controllerJson);
    curves += baked.curveCount;
  }
  const size_t sounds = anim::SoundBuilder::Build(folder, context);
  context.Report("generated " + std::to_string(library.docs.size()) + " animations (" + std::to_string(curves) +
                 " curves), " + std::to_string(library.sprites.size()) + " animation sprites and " +
                 std::to_string(sounds) + " sound effects");
}

void AnimRulesStep::Run(PackContext& context) {
  if (!context.options().validate || !AnimGenerateStep::HasRecipes(context)) return;
  const anim::Requirements required = anim::AnimContentCheck::Require(TableSources::Load(context.content()));
  std::set<std::string> paths;
  for (const AssetEntry& entry : context.manifest().entries()) paths.insert(entry.path);
  anim::AnimContentCheck::Check(anim::AnimContentCheck::ReadPackage(context), required, paths);
}

}  // namespace nv1::pack
