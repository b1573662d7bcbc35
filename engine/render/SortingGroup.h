#pragma once
// Makes its object's subtree draw together: the renderers below it are sorted among
// themselves, and the whole group takes its sorting order's place among its siblings (the
// loose renderers and other groups at the same level). Groups nest. Serialized: "sortingOrder".
#include "engine/core/Component.h"

namespace nv1 {

class SortingGroup final : public Component {
  NV1_COMPONENT(SortingGroup)

 public:
  int sortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order) { sortingOrder_ = order; }
  void Reflect(Reflector& r) override;

 private:
  int sortingOrder_ = 0;
};

}  // namespace nv1
