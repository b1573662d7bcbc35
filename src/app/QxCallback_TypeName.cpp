#include "src/app/QxCallback_TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace nv1::game::detail {

std::string FullTypeName(const std::type_info& type) {
  if (type == typeid(std::string)) return "std::string";
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                   std::free);
  return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

}  // namespace nv1::game::detail
