#pragma once
// The animation generator's own form of one animation before it is written as a template: a
// tree of nodes (containers that move, leaves that draw one sprite at a fixed anchor), each with
// its local pose sampled once per source frame, and the timeline events of the whole.
//
// A pose is translation, rotation (degrees, counter-clockwise, y up), shear along x and scale,
// applied in that order to the node's children (T * R * K * S), plus a colour multiplier and
// offset. Units are the template's units: battle-field pixels for characters and effects.
#include <array>
#include <string>
#include <vector>

namespace nv1::pack::anim {

struct Pose {
  float x = 0, y = 0, rot = 0, shear = 0, sx = 1, sy = 1;
  std::array<float, 4> mul{1, 1, 1, 1};
  std::array<float, 4> off{0, 0, 0, 0};
};

// The six cells of a 2x2 + translation matrix, named after a 4x4 transform's cells.
struct Affine {
  float m00 = 1, m01 = 0, m03 = 0, m10 = 0, m11 = 1, m13 = 0;
  static Affine Of(const Pose& pose);
  Affine operator*(const Affine& local) const;
};

struct FrameRange {
  int start = 0, end = 0;
};

struct SoundCue {
  int frame = 0;
  std::string name;
};

struct AnimNode {
  std::string name;
  int parent = -1;               // index of the parent node; -1 only for the root (node 0)
  std::vector<Pose> frames;      // one pose per source frame, or one pose for a still node
  // A leaf draws a sprite, its pivot (the image centre) at the node's origin.
  std::string sprite;
  int sortingOrder = 0;
  const Pose& At(int frame) const { return frames.size() == 1 ? frames[0] : frames[size_t(frame)]; }
};

struct AnimDoc {
  std::string name;
  int frameCount = 1;
  float frameRate = 20;
  bool loop = false;
  std::vector<int> collisions;
  std::vector<FrameRange> stops, shakes;
  std::vector<int> commandStops;
  std::vector<SoundCue> sounds;
  float contentWidth = 0, contentHeight = 0;   // the source content size; 0 for none
  bool viewportFit = false;                   // scales to cover the battle field (full-screen effects)
  std::vector<AnimNode> nodes;                // node 0 is the root

  int AddNode(std::string name, int parent, std::vector<Pose> frames = {Pose{}});
  int AddLeaf(std::string name, int parent, std::string sprite, float anchorX, float anchorY, int sortingOrder);
  // The path of names from the root ("" for the root).
  std::string PathOf(int node) const;
  // The composed matrix and colour of a node at a frame (root first, offsets adding down the tree).
  Affine WorldMatrix(int node, int frame) const;
  void WorldColor(int node, int frame, std::array<float, 4>& mul, std::array<float, 4>& off) const;
};

}  // namespace nv1::pack::anim
