/*
 * Hands the group's sorting order straight to the reflector, bypassing SetSortingOrder.
 */
#include "engine/render/SortingGroup.h"

#include "engine/assets/Reflector.h"

namespace nv1 {

void SortingGroup::Reflect(Reflector& r) { r.Field("sortingOrder", sortingOrder_); }

}  // namespace nv1
