#include "engine/core/LogContext.h"

namespace nv1 {
// Placeholder until the object model lands; SceneObject.cpp takes this over.
std::string DescribeLogContext(const SceneObject*) { return std::string(); }
}  // namespace nv1
