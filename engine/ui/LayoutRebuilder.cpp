/*
 * Runs layout over scene subtrees, on request or where layout marks report a change. A rebuild
 * sweeps the tree four times: inputs then control for the horizontal axis, and the same for the
 * vertical. Whole-tree calls start a rebuild at each layout root, while the change-driven call
 * follows marks downward and clears them as it goes.
 */
#include "engine/ui/LayoutRebuilder.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/ui/LayoutUtility.h"

namespace nv1 {
namespace {

void CalculateInputs(SceneObject& object, bool horizontal) {
  const std::vector<ILayoutElement*> elements = LayoutUtility::ActiveComponents<ILayoutElement>(object);
  // An object with neither an active element nor an active group ends the descent, so nothing
  // below it is measured in this sweep.
  if (elements.empty() && !LayoutUtility::HasActiveComponent<ILayoutGroup>(object)) return;
  // Children go first because a group's totals are built from their freshly computed sizes.
  for (size_t i = 0; i < object.childCount(); ++i) CalculateInputs(*object.GetChild(i), horizontal);
  for (ILayoutElement* e : elements) horizontal ? e->CalculateLayoutInputHorizontal() : e->CalculateLayoutInputVertical();
}

void Control(SceneObject& object, bool horizontal) {
  if (!LayoutUtility::HasActiveComponent<ILayoutController>(object)) return;
  // Self controllers first, then the others, each in component order.
  const auto selves = object.ComponentsOfType<ILayoutSelfController>();
  for (int pass = 0; pass < 2; ++pass) {
    for (const SceneObject::ComponentMatch& m : object.ComponentsOfType<ILayoutController>()) {
      // Tested right before the call, so a component disabled by an earlier controller in this
      // loop is passed over.
      if (!m.component->IsAlive() || !m.component->isActiveAndEnabled()) continue;
      const bool self = std::any_of(selves.begin(), selves.end(), [&m](const auto& s) { return s.component == m.component; });
      // Self controllers take the first pass so that the object's own size is set before a group
      // divides it among children.
      if (self != (pass == 0)) continue;
      auto* c = static_cast<ILayoutController*>(m.as);
      horizontal ? c->SetLayoutHorizontal() : c->SetLayoutVertical();
    }
  }
  // Descends only after this object is done, since children that are groups read the size just
  // given to them.
  for (size_t i = 0; i < object.childCount(); ++i) Control(*object.GetChild(i), horizontal);
}

void Rebuild(SceneObject& root) {
  // Lives until the function returns, so it covers all four sweeps.
  const SceneObject::LayoutMarksPaused paused;
  CalculateInputs(root, true);
  Control(root, true);
  CalculateInputs(root, false);
  Control(root, false);
}

bool IsLayoutRoot(const SceneObject& object) {
  if (!object.rectTransform() || !LayoutUtility::HasActiveComponent<ILayoutController>(object)) return false;
  const SceneObject* parent = object.parent();
  // A controller under an active group is no root, as the parent's rebuild already reaches it.
  return !parent || !LayoutUtility::HasActiveComponent<ILayoutGroup>(*parent);
}

}  // namespace

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& layoutRoot) { Rebuild(*layoutRoot.sceneObject()); }

void LayoutRebuilder::RebuildLayoutsUnder(SceneObject& root) {
  root.ForEachInSubtree(
      [](SceneObject& o) {
        if (IsLayoutRoot(o)) Rebuild(o);
      },
      false);
}

void LayoutRebuilder::RebuildChangedLayoutsUnder(SceneObject& object) {
  const uint8_t marks = object.layoutMarks();
  // An unmarked object ends the search, leaving its whole subtree untouched.
  if (marks == 0) return;
  // Changed itself, or a root with a change below: everything from here down. A mark below a
  // non-root that is inside a root never gets here: that root, an ancestor, took it.
  if ((marks & SceneObject::kLayoutChanged) || IsLayoutRoot(object)) {
    RebuildLayoutsUnder(object);
    // Clears the entire subtree after the rebuild, so the next call does not repeat the work.
    object.ForEachInSubtree([](SceneObject& o) { o.ClearLayoutMarks(); }, true);
    return;
  }
  object.ClearLayoutMarks();
  for (size_t i = 0; i < object.childCount(); ++i) RebuildChangedLayoutsUnder(*object.GetChild(i));
}

}  // namespace nv1
