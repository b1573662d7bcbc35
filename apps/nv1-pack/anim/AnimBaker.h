#pragma once
// Writes an AnimDoc as the package's animation assets: the template (root with the baked
// timeline, the source size and the animator; containers and leaves with their node states),
// and its animator controller holding the one clip. Clips are step curves, one key per source
// frame, of every node-state cell that moves; a cell that never moves is written once into the
// template's field instead, or left out when it keeps the field's default.
#include <string>

#include <nlohmann/json.hpp>

#include "apps/nv1-pack/anim/AnimDoc.h"

namespace nv1::pack::anim {

struct BakedAnimation {
  std::string templatePath, controllerPath;
  std::string templateJson, controllerJson;
  size_t curveCount = 0;
};

class AnimBaker {
 public:
  // The shared flash material (content/anim/materials/Nv1FlashSprite.json).
  static constexpr const char* kMaterialPath = "Assets/QxRes/FlashGO_nv1/Materials/Nv1FlashSprite.mat";
  static constexpr const char* kControllerFolder = "Assets/QxRes/FlashGO_nv1/Controllers/";
  // Node-state cells written by the clips, in the component's declaration order.
  static constexpr const char* kMatrixFields[6] = {"localM00", "localM01", "localM03", "localM10", "localM11", "localM13"};
  static constexpr const char* kMulFields[4] = {"localMulR", "localMulG", "localMulB", "localMulA"};
  static constexpr const char* kOffsetFields[4] = {"localOffsetR", "localOffsetG", "localOffsetB", "localOffsetA"};

  static BakedAnimation Bake(const AnimDoc& doc);
  // Rounds to 1/10000, so the written text is short and the same on every machine.
  static double Round(float value);
};

}  // namespace nv1::pack::anim
