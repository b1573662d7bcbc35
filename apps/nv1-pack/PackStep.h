#pragma once
// One step of nv1-pack. Steps run in the order PackPipeline.cpp lists; a step that finds a bad
// source throws PackError naming it, and the package is then not written.
#include <memory>
#include <string_view>
#include <vector>

namespace nv1::pack {

class PackContext;

class PackStep {
 public:
  virtual ~PackStep() = default;
  virtual std::string_view Name() const = 0;
  virtual void Run(PackContext& context) = 0;
};

}  // namespace nv1::pack
