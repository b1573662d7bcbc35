#include "apps/nv1-pack/ui/TemplateCheckStep.h"

#include <array>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "apps/nv1-pack/PackContext.h"
#include "apps/nv1-pack/StagedPackage.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"

namespace nv1::pack {

namespace {

std::string PathOf(const SceneObject* object) {
  std::string path = object->name();
  for (const Transform* t = object->transform()->parent(); t; t = t->parent())
    path = t->sceneObject()->name() + "/" + path;
  return path;
}

// An image shown larger than it was drawn looks blurred: a simple (not sliced or filled) image
// whose box, with its scale within the template (the picture's shape fitted into it where the
// image keeps its aspect), is more than a pixel wider or taller than its picture's pixels.
// Such images fail the package, naming the template, the nodes and both sizes; images alike (the
// same sizes) are named once with a count of the rest.
void RejectStretchedImages(const std::string& templatePath, const SceneObject& copy) {
  std::map<std::array<int, 4>, std::pair<std::string, int>> alike;
  std::vector<std::array<int, 4>> order;
  for (const Image* image : copy.GetComponentsInChildren<Image>(true)) {
    if (!image->sprite()) continue;
    // A sliced picture stretches its middle by design, but one without borders is drawn whole.
    const Vector4 border = image->sprite()->border();
    const bool sliced = image->type() == ImageType::Sliced && (border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0);
    if (sliced || (image->type() != ImageType::Simple && image->type() != ImageType::Sliced)) continue;
    const RectTransform* box = image->rectTransform();
    if (!box) continue;
    // Its scale within the template: a root the game fits to the screen does not count.
    const Vector3 scale = image->transform()->lossyScale(), rootScale = copy.transform()->lossyScale();
    float shownW = box->rect().width * std::abs(scale.x / rootScale.x);
    float shownH = box->rect().height * std::abs(scale.y / rootScale.y);
    // Its pixels, whatever units they measure: a finer picture has more pixels per unit.
    const Vector2 drawn = image->sprite()->rect().size();
    if (image->preserveAspect() && drawn.x > 0 && drawn.y > 0) {  // fitted into its box
      const float fit = std::min(shownW / drawn.x, shownH / drawn.y);
      shownW = drawn.x * fit;
      shownH = drawn.y * fit;
    }
    if (shownW <= drawn.x + 1 && shownH <= drawn.y + 1) continue;
    const std::array<int, 4> sizes{int(std::lround(shownW)), int(std::lround(shownH)), int(std::lround(drawn.x)),
                                   int(std::lround(drawn.y))};
    auto [at, added] = alike.try_emplace(sizes, PathOf(image->sceneObject()), 0);
    if (added) order.push_back(sizes);
    ++at->second.second;
  }
  std::string problems;
  for (const auto& sizes : order) {
    const auto& [path, count] = alike[sizes];
    problems += std::string(problems.empty() ? "" : "; ") + path +
                (count > 1 ? " (and " + std::to_string(count - 1) + " more alike)" : "") + " shows its image at " +
                std::to_string(sizes[0]) + " x " + std::to_string(sizes[1]) + ", larger than it is drawn (" +
                std::to_string(sizes[2]) + " x " + std::to_string(sizes[3]) + ")";
  }
  if (!problems.empty())
    throw PackError(templatePath + ": " + problems +
                    " (draw the picture at the size it is shown: a recipe's \"scale\" draws it finer)");
}

}  // namespace

void TemplateCheckStep::Run(PackContext& context) {
  StagedPackage staged(context);
  AssetPackage& package = staged.package();

  size_t checked = 0;
  for (const AssetEntry& entry : context.manifest().entries()) {
    if (entry.kind != "template") continue;
    LogCapture log;
    AssetHandle handle = package.LoadAssetSync<Template>(entry.path);
    auto tmpl = handle.AssetObject<Template>();
    if (!tmpl) throw PackError(entry.path + ": the template does not load: " + handle.lastError());
    if (!tmpl->root()) throw PackError(entry.path + ": the template has no root");
    SceneObject* copy = nullptr;
    try {
      copy = Instantiate(*tmpl);
    } catch (const std::exception& e) {
      throw PackError(entry.path + ": the template does not instantiate: " + e.what());
    }
    try {
      if (copy) RejectStretchedImages(entry.path, *copy);
    } catch (const PackError&) {
      Object::DestroyImmediate(copy);
      throw;
    }
    Object::DestroyImmediate(copy);
    handle.Release();
    if (std::vector<std::string> errors = log.Messages(LogLevel::Error); !errors.empty())
      throw PackError(entry.path + ": instantiating the template logged an error: " + errors.front());
    ++checked;
  }
  context.Report("template check: " + std::to_string(checked) + " templates instantiate headless");
}

}  // namespace nv1::pack
