/*
 * Builds an animation's node tree and evaluates it at a given frame. AddNode and AddLeaf append to
 * one list and return the index that children then pass as their parent. WorldMatrix and
 * WorldColor climb those indices to a negative parent, combining each node's Pose on the way back
 * down.
 */
#include "apps/nv1-pack/anim/AnimDoc.h"

#include <cmath>
#include <numbers>

namespace nv1::pack::anim {

// Scales first, then shears, rotates by degrees and moves: rot 90 with sx 2 gives m00 near 0 and
// m10 = 2.
Affine Affine::Of(const Pose& p) {
  const float r = p.rot * std::numbers::pi_v<float> / 180.0f;
  const float c = std::cos(r), s = std::sin(r);
  Affine a;
  a.m00 = c * p.sx;
  a.m10 = s * p.sx;
  a.m01 = (c * p.shear - s) * p.sy;
  a.m11 = (s * p.shear + c) * p.sy;
  a.m03 = p.x;
  a.m13 = p.y;
  return a;
}

// Applies `l` first, so the parent belongs on the left.
Affine Affine::operator*(const Affine& l) const {
  Affine w;
  w.m00 = m00 * l.m00 + m01 * l.m10;
  w.m01 = m00 * l.m01 + m01 * l.m11;
  w.m03 = m00 * l.m03 + m01 * l.m13 + m03;
  w.m10 = m10 * l.m00 + m11 * l.m10;
  w.m11 = m10 * l.m01 + m11 * l.m11;
  w.m13 = m10 * l.m03 + m11 * l.m13 + m13;
  return w;
}

int AnimDoc::AddNode(std::string nodeName, int parent, std::vector<Pose> frames) {
  AnimNode node;
  node.name = std::move(nodeName);
  node.parent = parent;
  node.frames = std::move(frames);
  nodes.push_back(std::move(node));
  return int(nodes.size()) - 1;
}

int AnimDoc::AddLeaf(std::string nodeName, int parent, std::string spriteName, float anchorX, float anchorY,
                     int order) {
  Pose pose;
  pose.x = anchorX;
  pose.y = anchorY;
  const int index = AddNode(std::move(nodeName), parent, {pose});
  nodes[size_t(index)].sprite = std::move(spriteName);
  nodes[size_t(index)].sortingOrder = order;
  return index;
}

// Stops before node 0, so the root's path is empty and other paths omit its name.
std::string AnimDoc::PathOf(int node) const {
  std::string path;
  for (int at = node; at > 0; at = nodes[size_t(at)].parent) path = path.empty() ? nodes[size_t(at)].name : nodes[size_t(at)].name + "/" + path;
  return path;
}

Affine AnimDoc::WorldMatrix(int node, int frame) const {
  const Affine local = Affine::Of(nodes[size_t(node)].At(frame));
  const int parent = nodes[size_t(node)].parent;
  return parent < 0 ? local : WorldMatrix(parent, frame) * local;
}

void AnimDoc::WorldColor(int node, int frame, std::array<float, 4>& mul, std::array<float, 4>& off) const {
  const Pose& pose = nodes[size_t(node)].At(frame);
  const int parent = nodes[size_t(node)].parent;
  if (parent < 0) {
    mul = pose.mul;
    off = pose.off;
    return;
  }
  // Fills both arrays with the parent's result before this node multiplies and adds its own.
  WorldColor(parent, frame, mul, off);
  for (size_t i = 0; i < 4; ++i) {
    mul[i] *= pose.mul[i];
    off[i] += pose.off[i];
  }
}

}  // namespace nv1::pack::anim
