#pragma once
// Contact sheets of the generated animations, for a person to look at: one PNG per character
// (a row per action and skill, columns at evenly spaced frames, the collision frame marked by a
// red bar under its cell) and one for the effects and interface animations. Drawn on the CPU
// from the same baked poses the templates carry, composed down the node tree as the runtime
// does (matrices multiply, colour multipliers multiply, offsets add).
//   nv1-pack --contact-sheet DIR CONTENT_DIR
// Writes DIR/<prefix>.png with DIR/<prefix>.txt (the row names), DIR/effects_<n>.png and DIR/ui.png.
#include <filesystem>

namespace nv1::pack::anim {

class AnimLibrary;

class ContactSheet {
 public:
  static constexpr int kColumns = 6;
  // The number of sheets written.
  static int Write(const AnimLibrary& library, const std::filesystem::path& folder);
};

}  // namespace nv1::pack::anim
