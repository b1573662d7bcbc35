#pragma once
// Readable C++ type names for messages, logs and registries.
#include <string>
#include <typeinfo>

namespace nv1 {

// The demangled name with its namespaces and template arguments as the compiler spells them
// ("nv1::game::QxStage", "std::vector<int, std::allocator<int> >"); the raw name when it
// cannot be demangled.
std::string DemangledTypeName(const std::type_info& type);

}  // namespace nv1
