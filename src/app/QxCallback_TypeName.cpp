/*
 * Demangles type names, except for std::string, an alias whose real name is a basic_string
 * instantiation.
 */
#include "src/app/QxCallback_TypeName.h"

#include "engine/core/TypeName.h"

namespace nv1::game::detail {

std::string FullTypeName(const std::type_info& type) {
  if (type == typeid(std::string)) return "std::string";
  return DemangledTypeName(type);
}

}  // namespace nv1::game::detail
