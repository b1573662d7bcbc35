#pragma once
// Built-in shaders, found by name. A shader here is a named drawing rule the device layer
// carries out on the CPU side (vertex changes) and through blend passes; there is no GPU
// program. Shader property ids intern property names once per process.
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace nv1 {

enum class ShaderKind {
  SpritesDefault,         // unlit, texel x vertex colour, straight alpha
  FlashSprite,            // residual 2x2 on the vertices, texel x "_ColorMul" + "_ColorOffset"
  PremultipliedRawImage,  // the texture holds premultiplied colour (camera output)
  UIGrey,                 // luminance of the texel x vertex colour (disabled interface images)
  HpBarClip,              // SpritesDefault, minus the part right of "_ClipRightLocalX" (sprite-local x)
};

class Shader {
 public:
  static constexpr const char* kSpritesDefault = "Sprites/Default";
  static constexpr const char* kUIDefault = "UI/Default";  // the interface's default: same rule
  static constexpr const char* kFlashSprite = "Nv1/FlashSprite";
  static constexpr const char* kPremultipliedRawImage = "Nv1FlashPremultipliedRawImage";
  static constexpr const char* kUIGrey = "Nv1/UIGrey";
  static constexpr const char* kHpBarClip = "Nv1/HpBarClip";

  // The built-in shader of that name, or null.
  static std::shared_ptr<Shader> Find(std::string_view name);
  // Tests that need a build without one of the shaders hide it; ResetForTests shows all again.
  static void HideForTests(std::string_view name);
  static void ResetForTests();

  // Stable id of a property name for this run (ids start at 1).
  static int PropertyToID(std::string_view name);
  static std::string IDToName(int id);

  const std::string& name() const { return name_; }
  ShaderKind kind() const { return kind_; }

  Shader(std::string name, ShaderKind kind) : name_(std::move(name)), kind_(kind) {}

 private:
  std::string name_;
  ShaderKind kind_;
};

// Ids of the properties the built-in shaders read.
struct ShaderIds {
  static int AffineM00();
  static int AffineM01();
  static int AffineM03();
  static int AffineM10();
  static int AffineM11();
  static int AffineM13();
  static int ColorMul();
  static int ColorOffset();
  static int ClipRightLocalX();
  static int Color();

  // What the built-in shaders read for a property that neither a renderer's block nor its
  // material holds: 1 on the diagonal of the residual matrix, white for the colour
  // multipliers, 0 for the rest.
  static float DefaultFloat(int id);
  static Vector4 DefaultVector(int id);
};

}  // namespace nv1
