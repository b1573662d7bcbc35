/*
 * Lists the hand-set layout values for the reflector, pairing each stored setting with a field
 * name and passing the member itself by name.
 */
#include "engine/ui/LayoutElement.h"

#include "engine/assets/Reflector.h"

namespace nv1 {

void LayoutElement::Reflect(Reflector& r) {
  r.Field("ignoreLayout", ignoreLayout_);
  r.Field("minWidth", minWidth_);
  r.Field("minHeight", minHeight_);
  r.Field("preferredWidth", preferredWidth_);
  r.Field("preferredHeight", preferredHeight_);
  r.Field("flexibleWidth", flexibleWidth_);
  r.Field("flexibleHeight", flexibleHeight_);
  r.Field("layoutPriority", layoutPriority_);
}

}  // namespace nv1
