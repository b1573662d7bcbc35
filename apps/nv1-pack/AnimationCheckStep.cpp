/*
 * Loads the package's animation templates one by one from a staged copy and throws at the first
 * broken rule, so the closing report is reached only when they have all passed. Run picks the
 * templates from the manifest, and CheckTemplate looks first at the root, then at the objects
 * below it, then at the clips. The object checks lean on the small helpers above them, which share
 * one tolerance, and failures go through Fail, which puts the template's path before the rule.
 */
#include "apps/nv1-pack/AnimationCheckStep.h"

#include <cmath>

#include "apps/nv1-pack/PackContext.h"
#include "apps/nv1-pack/StagedPackage.h"
#include "engine/anim/Animator.h"
#include "engine/assets/Template.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "src/anim/Nv1FlashTimelineEventState.h"
#include "src/anim/QxFlashNodeState.h"
#include "src/app/QxUtility.h"

namespace nv1::pack {
namespace {

constexpr float kTolerance = 1e-4f;

// Climbs from the object to the root and puts each name in front, leaving the root's own out: an
// "arm" under a "body" under the root gives "body/arm".
std::string PathOf(const SceneObject& object, const SceneObject& root) {
  std::string path;
  for (const SceneObject* at = &object; at && at != &root; at = at->parent())
    path = path.empty() ? at->name() : at->name() + "/" + path;
  return path.empty() ? "(root)" : path;
}

// The rotation is compared through its remainder by 360, so whole turns such as 360 or -720
// degrees count as no rotation.
bool IsIdentity(const Transform& t) {
  const Vector3 p = t.localPosition(), s = t.localScale();
  return std::fabs(p.x) <= kTolerance && std::fabs(p.y) <= kTolerance && std::fabs(p.z) <= kTolerance &&
         std::fabs(std::remainder(t.localRotation(), 360.0f)) <= kTolerance && std::fabs(s.x - 1) <= kTolerance &&
         std::fabs(s.y - 1) <= kTolerance && std::fabs(s.z - 1) <= kTolerance;
}

bool HasDrawnDescendant(SceneObject& object) {
  bool found = false;
  // The search starts at the children, so the object's own renderer does not count.
  for (size_t i = 0; i < object.childCount() && !found; ++i)
    object.GetChild(i)->ForEachInSubtree([&](SceneObject& o) { found = found || o.GetComponent<SpriteRenderer>(); });
  return found;
}

[[noreturn]] void Fail(const std::string& path, const std::string& rule) { throw PackError(path + ": " + rule); }

}  // namespace

bool AnimationCheckStep::PlaysLooping(std::string_view name) {
  return name.starts_with("mov_stand_") || name.starts_with("mov_run_");
}

void AnimationCheckStep::CheckTemplate(const Template& animation, const std::string& path) {
  SceneObject* root = animation.root();
  if (!root) Fail(path, "the template has no root object");
  if (root->GetComponent<SpriteRenderer>()) Fail(path, "the root carries a sprite renderer (players place the root)");
  if (!IsIdentity(*root->transform())) Fail(path, "the root's transform is not identity");
  root->ForEachInSubtree([&](SceneObject& object) {
    // The root has already met its own rules above, which also forbid it a renderer.
    if (&object == root) return;
    const std::string where = PathOf(object, *root);
    SpriteRenderer* renderer = object.GetComponent<SpriteRenderer>();
    if (!renderer) {
      // A container has only its transform to keep; the return below spares it the rules for drawn
      // nodes.
      if (!IsIdentity(*object.transform())) Fail(path, where + ": a container's transform is not identity");
      return;
    }
    if (HasDrawnDescendant(object))
      Fail(path, where + ": a sprite node has drawn nodes below it, which would be transformed twice");
    if (!object.GetComponent<game::QxFlashNodeState>()) Fail(path, where + ": a drawn node without QxFlashNodeState");
    const std::shared_ptr<Material>& material = renderer->sharedMaterial();
    if (!material || !material->shader() || material->shader()->kind() != ShaderKind::FlashSprite)
      Fail(path, where + ": a drawn node without the flash sprite material");
  });

  const auto* timeline = root->GetComponent<game::Nv1FlashTimelineEventState>();
  Animator* main = root->GetComponentInChildren<Animator>(true);
  const bool loops = PlaysLooping(animation.name());
  // The length is compared only where a controller with clips and a timeline with frames both
  // exist; a template without them passes. By the rule, 30 frames at 24 per second must give a
  // clip of 1.25 s.
  if (main && main->hasController() && !main->runtimeAnimatorController()->animationClips().empty()) {
    const auto& first = main->runtimeAnimatorController()->animationClips().front();
    if (timeline && timeline->FrameCount() > 0 && first &&
        std::fabs(first->length() - timeline->DurationSeconds()) > kTolerance)
      Fail(path, "the clip " + first->name() + " lasts " + std::to_string(first->length()) +
                     " s, not frame count / frame rate = " + std::to_string(timeline->DurationSeconds()) + " s");
  }
  // Unlike the length rule, this covers every clip of every animator in the template. A looping
  // clip in a template that does not play looping is accepted.
  if (loops) {
    root->ForEachInSubtree([&](SceneObject& object) {
      Animator* animator = object.GetComponent<Animator>();
      if (!animator || !animator->hasController()) return;
      for (const auto& clip : animator->runtimeAnimatorController()->animationClips())
        if (clip && !clip->isLooping()) Fail(path, "the clip " + clip->name() + " plays looping but has no loop flag");
    });
  }
}

void AnimationCheckStep::Run(PackContext& context) {
  std::vector<std::string> templates;
  const std::string folder = std::string(game::QxUtility::FlashGoAssetDirectory) + "/";
  for (const AssetEntry& entry : context.manifest().entries())
    if (entry.path.starts_with(folder) && entry.path.ends_with(".prefab") && entry.kind == "template")
      templates.push_back(entry.path);
  // With no templates to check, nothing is staged and nothing is reported.
  if (templates.empty()) return;
  // Declared outside the loop, so one staged package serves all the templates and outlives each
  // handle taken from it.
  StagedPackage staged(context);
  for (const std::string& path : templates) {
    AssetHandle handle = staged.package().LoadAssetSync<Template>(path);
    if (!handle.Succeeded()) Fail(path, "does not load: " + handle.lastError());
    CheckTemplate(*handle.AssetObject<Template>(), path);
  }
  context.Report("animations: " + std::to_string(templates.size()) + " templates keep the animation rules");
}

}  // namespace nv1::pack
