#pragma once
// Readable C++ type names for messages and object names ("nv1::game::QxStage", "std::string").
#include <string>
#include <typeinfo>

namespace nv1::game::detail {

// The demangled name with namespaces; std::string is written as such.
std::string FullTypeName(const std::type_info& type);

}  // namespace nv1::game::detail
