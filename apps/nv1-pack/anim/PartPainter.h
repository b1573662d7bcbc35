#pragma once
// Draws the parts of a character (one sprite per part) from its look: measures from its size
// and build, colours from its palette, and the style names of its torso, hair, hat, face and
// weapons. Every part is drawn in the space of the joint that carries it; the weapon's space
// has the arm along -y with the hand at the origin.
#include <map>
#include <string>

#include "apps/nv1-pack/anim/Sketch.h"

namespace nv1::pack::anim {

struct Look {
  std::string rig = "biped";
  float size = 1;
  float torsoScale = 1, limbScale = 1, headScale = 1;
  std::map<std::string, std::string> palette;  // skin hair top accent bottom shoes metal fur
  std::string torso = "shirt", hair = "short", hat = "none", face = "plain", weapon = "none", backWeapon = "none",
              back = "none";

  const std::string& Color(const std::string& key) const;
  // The rig's measures in pixels ("hip", "legLen", "torsoW", ...).
  std::map<std::string, float> Measures() const;
};

class PartPainter {
 public:
  // False when the look has nothing to draw for that part (no hat, no weapon).
  static bool Paint(const std::string& part, const Look& look, Sketch& out);
  // Body size used by the battle (touch rectangle, warning range).
  static void ContentSize(const Look& look, float& width, float& height);
};

}  // namespace nv1::pack::anim
