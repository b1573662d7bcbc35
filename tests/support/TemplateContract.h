#pragma once
// Screens' static contracts against the real content: opens the package the build makes from
// content/ (or any package folder), instantiates one interface template by name under a
// 1136 x 640 or 1334 x 750 canvas, and checks what a screen checks when it is initialised: the
// objects and components it refers to, by unique node name, and the rows of its layout table
// (anchors, pivot, anchored position and size in design units, equal within the engine's 1e-10
// squared distance) and a few text settings.
//
//   RealTemplate view("Nv1StageTipsView");               // Assets/QxRes/Prefabs/Nv1/<name>.prefab
//   ASSERT_TRUE(view.ok()) << view.error();
//   Text* title = view.Require<Text>("Title");           // a failed expectation when missing
//   view.ExpectRect("Details", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {524, 116}});
//
// Node names must be unique in the instance for Require and ExpectRect; a name that several
// nodes carry is reported as such. The package manager, the scenes and the engine are reset on
// construction and destruction, so the helper can sit in any test program that links the
// engine and the game.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/EngineModules.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/PackageManager.h"
#include "engine/core/Engine.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "src/startup/Nv1GameComponents.h"

namespace nv1::testing {

// A rectangle as a layout table writes it: anchors and pivot with (0, 0) the lower-left corner.
struct RectRow {
  Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
};

class RealTemplate {
 public:
  static constexpr const char* kTemplateFolder = "Assets/QxRes/Prefabs/Nv1/";

#ifdef NV1_DEMO_PACKAGE
  explicit RealTemplate(const std::string& name, Vector2 design = {1334, 750})
      : RealTemplate(NV1_DEMO_PACKAGE, name, design) {}
#endif
  RealTemplate(const std::filesystem::path& packageFolder, const std::string& name, Vector2 design) {
    Engine::ResetForTests();
    PackageManager::ResetForTests();
    EngineModules::Install();
    game::Nv1GameComponents::Register();
    PackageManager::UsePackageFolder(packageFolder);
    AssetPackage& package = PackageManager::CreatePackage("DefaultPackage");
    Drain(*package.InitializeAsync(PackagePlayMode::Offline));
    auto version = package.RequestPackageVersionAsync();
    Drain(*version);
    Drain(*package.UpdatePackageManifestAsync(version->packageVersion()));
    if (!package.IsValid()) {
      error_ = "the package in " + packageFolder.string() + " does not open";
      return;
    }
    handle_ = package.LoadAssetSync<Template>(std::string(kTemplateFolder) + name + ".prefab");
    auto tmpl = handle_.AssetObject<Template>();
    if (!tmpl) {
      error_ = name + " does not load: " + handle_.lastError();
      return;
    }
    canvas_ = SceneObject::Create("Canvas", nullptr, TransformKind::Rect);
    canvas_->AddComponent<Canvas>();
    canvas_->rectTransform()->SetSizeDelta(design);
    root_ = Instantiate(*tmpl, canvas_);
    Canvas::ForceUpdateCanvases();
  }
  ~RealTemplate() {
    handle_.Release();
    Engine::ResetForTests();
    PackageManager::ResetForTests();
  }
  RealTemplate(const RealTemplate&) = delete;
  RealTemplate& operator=(const RealTemplate&) = delete;

  bool ok() const { return root_ != nullptr; }
  const std::string& error() const { return error_; }
  SceneObject* root() const { return root_; }

  // The one node of that name in the instance (the root included), or null with a failed
  // expectation saying whether none or several carry it.
  SceneObject* Node(const std::string& name) const {
    std::vector<SceneObject*> found;
    if (root_)
      root_->ForEachInSubtree([&](SceneObject& o) {
        if (o.name() == name) found.push_back(&o);
      });
    EXPECT_EQ(found.size(), 1u) << (found.empty() ? "no node is named " : "several nodes are named ") << name;
    return found.size() == 1 ? found.front() : nullptr;
  }
  // A component on the unique node of that name, with a failed expectation when missing.
  template <class T>
  T* Require(const std::string& name) const {
    SceneObject* node = Node(name);
    T* component = node ? node->GetComponent<T>() : nullptr;
    EXPECT_NE(component, nullptr) << name << " has no " << T::kTypeName;
    return component;
  }

  void ExpectRect(const std::string& name, const RectRow& row) const {
    SceneObject* node = Node(name);
    RectTransform* rt = node ? node->rectTransform() : nullptr;
    ASSERT_NE(rt, nullptr) << name << " has no rect transform";
    ExpectNear(rt->anchorMin(), row.anchorMin, name + " anchorMin");
    ExpectNear(rt->anchorMax(), row.anchorMax, name + " anchorMax");
    ExpectNear(rt->pivot(), row.pivot, name + " pivot");
    ExpectNear(rt->anchoredPosition(), row.anchoredPosition, name + " anchoredPosition");
    ExpectNear(rt->sizeDelta(), row.sizeDelta, name + " sizeDelta");
  }
  // A top-left row of a layout table: anchors and pivot at the parent's top-left corner, the
  // Part's (x, y) as the anchored position (x, -y).
  void ExpectTopLeft(const std::string& name, float x, float y, float w, float h) const {
    ExpectRect(name, {{0, 1}, {0, 1}, {0, 1}, {x, -y}, {w, h}});
  }

  static void ExpectNear(Vector2 actual, Vector2 expected, const std::string& what) {
    const float dx = actual.x - expected.x, dy = actual.y - expected.y;
    EXPECT_LT(dx * dx + dy * dy, 1e-10f) << what << " is (" << actual.x << ", " << actual.y << "), not ("
                                         << expected.x << ", " << expected.y << ")";
  }

 private:
  static void Drain(const AssetOperation& operation) {
    for (int i = 0; i < 10000 && !operation.IsDone(); ++i) PackageManager::Update(1.0f / 60.0f);
  }

  std::string error_;
  AssetHandle handle_;
  SceneObject* canvas_ = nullptr;
  SceneObject* root_ = nullptr;
};

}  // namespace nv1::testing
