#pragma once
// The roles a component can play in interface layout:
//   ILayoutElement     reports minimum, preferred and flexible sizes (a negative value means
//                      "no opinion" and leaves the property to other elements on the object)
//   ILayoutController  sets sizes and positions: groups place their children, self
//                      controllers (ILayoutSelfController, the content size fitter) size their
//                      own rectangle
//   ILayoutGroup       a controller that arranges its children
//   ILayoutIgnorer     takes its object out of its parent group's arrangement
// A rebuild runs the horizontal pass (inputs bottom-up, then control top-down) before the
// vertical one, so heights may depend on widths (wrapped text).
namespace nv1 {

class ILayoutElement {
 public:
  virtual ~ILayoutElement() = default;
  virtual void CalculateLayoutInputHorizontal() {}
  virtual void CalculateLayoutInputVertical() {}
  virtual float minWidth() const = 0;
  virtual float preferredWidth() const = 0;
  virtual float flexibleWidth() const = 0;
  virtual float minHeight() const = 0;
  virtual float preferredHeight() const = 0;
  virtual float flexibleHeight() const = 0;
  // Among the elements of one object, a higher priority wins for every property it sets.
  virtual int layoutPriority() const = 0;
};

class ILayoutController {
 public:
  virtual ~ILayoutController() = default;
  virtual void SetLayoutHorizontal() = 0;
  virtual void SetLayoutVertical() = 0;
};

class ILayoutGroup : public ILayoutController {};
class ILayoutSelfController : public ILayoutController {};

class ILayoutIgnorer {
 public:
  virtual ~ILayoutIgnorer() = default;
  virtual bool ignoreLayout() const = 0;
};

}  // namespace nv1
