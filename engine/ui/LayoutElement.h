#pragma once
// Sizes set by hand for its object in layouts (a negative value leaves that property to the
// other elements), with priority 1 over the measured ones (texts, images, groups), or takes
// the object out of its parent group's arrangement altogether.
#include "engine/core/Component.h"
#include "engine/ui/LayoutInterfaces.h"

namespace nv1 {

class LayoutElement final : public Component, public ILayoutElement, public ILayoutIgnorer {
  NV1_COMPONENT(LayoutElement)

 public:
  LayoutElement() { SkipFrameCallbacks(); }

  void Reflect(Reflector& r) override;
  bool ignoreLayout() const override { return ignoreLayout_; }
  void SetIgnoreLayout(bool v) {
    if (ignoreLayout_ == v) return;
    ignoreLayout_ = v;
    SetLayoutDirty();
  }

  float minWidth() const override { return minWidth_; }
  void SetMinWidth(float v) {
    if (minWidth_ == v) return;
    minWidth_ = v;
    SetLayoutDirty();
  }
  float minHeight() const override { return minHeight_; }
  void SetMinHeight(float v) {
    if (minHeight_ == v) return;
    minHeight_ = v;
    SetLayoutDirty();
  }
  float preferredWidth() const override { return preferredWidth_; }
  void SetPreferredWidth(float v) {
    if (preferredWidth_ == v) return;
    preferredWidth_ = v;
    SetLayoutDirty();
  }
  float preferredHeight() const override { return preferredHeight_; }
  void SetPreferredHeight(float v) {
    if (preferredHeight_ == v) return;
    preferredHeight_ = v;
    SetLayoutDirty();
  }
  float flexibleWidth() const override { return flexibleWidth_; }
  void SetFlexibleWidth(float v) {
    if (flexibleWidth_ == v) return;
    flexibleWidth_ = v;
    SetLayoutDirty();
  }
  float flexibleHeight() const override { return flexibleHeight_; }
  void SetFlexibleHeight(float v) {
    if (flexibleHeight_ == v) return;
    flexibleHeight_ = v;
    SetLayoutDirty();
  }
  int layoutPriority() const override { return layoutPriority_; }
  void SetLayoutPriority(int p) {
    if (layoutPriority_ == p) return;
    layoutPriority_ = p;
    SetLayoutDirty();
  }

 private:
  bool ignoreLayout_ = false;
  float minWidth_ = -1, minHeight_ = -1;
  float preferredWidth_ = -1, preferredHeight_ = -1;
  float flexibleWidth_ = -1, flexibleHeight_ = -1;
  int layoutPriority_ = 1;
};

}  // namespace nv1
