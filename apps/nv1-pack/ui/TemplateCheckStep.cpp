#include "apps/nv1-pack/ui/TemplateCheckStep.h"

#include <algorithm>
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
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"

namespace nv1::pack {

namespace {

std::string PathOf(const SceneObject* object) {
  std::string path = object->name();
  for (const Transform* t = object->transform()->parent(); t; t = t->parent())
    path = t->sceneObject()->name() + "/" + path;
  return path;
}

// How much the largest screen enlarges what lies below `node`: the nearest ancestor (the image's
// own node aside, unless it is the root) that the game fits to the screen. A canvas scaler's node
// takes its factor at that screen; a node the size of a layer's design is fitted whole into it;
// the root of any other template is shown inside one of the layers, so the largest of their fits.
// Without a screen rule the template is measured at its own size. `fitted` is that ancestor.
float ScreenFit(const Transform* node, const Transform* root, const ScreenRule& screen, const Transform*& fitted) {
  fitted = root;
  if (screen.width <= 0) return 1;
  auto wholeFit = [&](float w, float h) { return std::min(screen.width / w, screen.height / h); };
  for (const Transform* t = node == root ? node : node->parent(); t; t = t->parent()) {
    if (const auto* scaler = t->sceneObject()->GetComponent<CanvasScaler>()) {
      fitted = t;
      return scaler->ComputeScaleFactor({screen.width, screen.height});
    }
    if (const auto* rect = dynamic_cast<const RectTransform*>(t))
      for (const auto& [w, h] : screen.layers)
        if (std::abs(rect->rect().width - w) < 0.5f && std::abs(rect->rect().height - h) < 0.5f) {
          fitted = t;
          return wholeFit(w, h);
        }
    if (t == root) break;
  }
  float fit = 1;
  for (const auto& [w, h] : screen.layers) fit = std::max(fit, wholeFit(w, h));
  return fit;
}

// An image shown larger than it was drawn looks blurred: a simple (not sliced or filled) image
// whose box, with its scale within the template and the fit of the largest screen (ScreenFit;
// the picture's shape fitted into it where the image keeps its aspect), is more than a pixel
// wider or taller than its picture's pixels. Such images fail the package (every template's named
// at once), naming the template,
// the nodes, the screen and both sizes; images alike (the same sizes) are named once with a count
// of the rest. Empty when none is.
std::string StretchedImages(const std::string& templatePath, const SceneObject& copy, const ScreenRule& screen) {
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
    // Its scale below the node the screen fits, times that fit.
    const Transform* fitted = nullptr;
    const float fit = ScreenFit(image->transform(), copy.transform(), screen, fitted);
    const Vector3 scale = image->transform()->lossyScale(), rootScale = fitted->lossyScale();
    float shownW = box->rect().width * std::abs(scale.x / rootScale.x) * fit;
    float shownH = box->rect().height * std::abs(scale.y / rootScale.y) * fit;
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
  if (problems.empty()) return {};
  const std::string where =
      screen.width > 0 ? " on a " + std::to_string(int(screen.width)) + " x " + std::to_string(int(screen.height)) + " screen" : "";
  return templatePath + ": " + problems + where;
}

}  // namespace

void TemplateCheckStep::Run(PackContext& context) {
  StagedPackage staged(context);
  AssetPackage& package = staged.package();

  size_t checked = 0;
  std::string stretched;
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
    if (copy) {
      if (std::string found = StretchedImages(entry.path, *copy, context.rules().screen); !found.empty())
        stretched += (stretched.empty() ? "" : "\n") + found;
      Object::DestroyImmediate(copy);
    }
    handle.Release();
    if (std::vector<std::string> errors = log.Messages(LogLevel::Error); !errors.empty())
      throw PackError(entry.path + ": instantiating the template logged an error: " + errors.front());
    ++checked;
  }
  if (!stretched.empty())
    throw PackError(stretched + "\n(draw each picture at the size it is shown: a recipe's \"scale\" draws it finer)");
  context.Report("template check: " + std::to_string(checked) + " templates instantiate headless");
}

}  // namespace nv1::pack
