#pragma once
// How a log line names its context object. Defined next to SceneObject so the log itself
// needs nothing of the object model.
#include <string>

namespace nv1 {
class SceneObject;
std::string DescribeLogContext(const SceneObject* context);
}  // namespace nv1
