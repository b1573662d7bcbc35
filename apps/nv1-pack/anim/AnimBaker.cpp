/*
 * Bakes an animation document into two JSON texts: a template holding the node tree and a
 * controller holding the curves. Bake samples each node's pose into 14 cells per frame and decides
 * cell by cell whether the value stays constant, in which case it goes into the template alone, or
 * changes, in which case it also gets a curve. The nodes are then nested under their parents, and
 * the root carries the timeline components. Values are compared and written after Round, so
 * differences below its precision create no curve.
 */
#include "apps/nv1-pack/anim/AnimBaker.h"

#include <cmath>

#include "src/app/QxUtility.h"

namespace nv1::pack::anim {

namespace {

using Json = nlohmann::ordered_json;

// The cells of one pose as the node state stores them: matrix, multiplier, offset.
std::array<float, 14> Cells(const Pose& pose) {
  // The order of the cells is shared with CellField and kDefaults: 0 to 5 matrix, 6 to 9
  // multiplier, 10 to 13 offset. Changing one of the three means changing all of them.
  const Affine a = Affine::Of(pose);
  return {a.m00, a.m01, a.m03, a.m10, a.m11, a.m13, pose.mul[0], pose.mul[1], pose.mul[2], pose.mul[3],
          pose.off[0], pose.off[1], pose.off[2], pose.off[3]};
}

const char* CellField(size_t cell) {
  // Each group's start is subtracted to index its own name list, so cell 7 becomes kMulFields[1].
  if (cell < 6) return AnimBaker::kMatrixFields[cell];
  if (cell < 10) return AnimBaker::kMulFields[cell - 6];
  return AnimBaker::kOffsetFields[cell - 10];
}

// An identity matrix, a multiplier of one and no offset. Bake leaves out still cells with these
// values, so they must equal what a node state has when a field is absent.
constexpr std::array<float, 14> kDefaults = {1, 0, 0, 0, 1, 0, 1, 1, 1, 1, 0, 0, 0, 0};

Json Ranges(const std::vector<FrameRange>& ranges) {
  Json list = Json::array();
  // The JSON library turns a brace list made up of pairs that start with a string into an object;
  // other lists, such as {960, 640} further down, become arrays.
  for (const FrameRange& r : ranges) list.push_back({{"StartFrameIndex", r.start}, {"EndFrameIndex", r.end}});
  return list;
}

Json RootComponents(const AnimDoc& doc, const std::string& controllerPath) {
  Json components = Json::array();
  Json sounds = Json::array();
  for (const SoundCue& cue : doc.sounds) sounds.push_back({{"FrameIndex", cue.frame}, {"SoundName", cue.name}, {"SoundLoop", 1}});
  components.push_back({{"type", "Nv1FlashTimelineEventState"},
                        {"fields",
                         {{"timelineName", doc.name},
                          {"frameCount", doc.frameCount},
                          {"frameRate", doc.frameRate},
                          {"collisionFrameIndices", doc.collisions},
                          {"sourceStopFrameRanges", Ranges(doc.stops)},
                          {"shakeFrameRanges", Ranges(doc.shakes)},
                          {"commandStopFrameIndices", doc.commandStops},
                          {"soundFrameEvents", sounds},
                          {"labelFrameEvents", Json::array()}}}});
  if (doc.contentWidth > 0 && doc.contentHeight > 0)
    components.push_back({{"type", "Nv1FlashStateInfo"},
                          {"fields", {{"sourceContentSize", {AnimBaker::Round(doc.contentWidth), AnimBaker::Round(doc.contentHeight)}}}}});
  if (doc.viewportFit)
    components.push_back({{"type", "Nv1FlashViewportFit"},
                          {"fields", {{"sourceViewportSize", {960, 640}}, {"sourceLocalScale", {1, 1, 1}}}}});
  components.push_back({{"type", "Animator"}, {"fields", {{"controller", controllerPath}}}});
  return components;
}

}  // namespace

double AnimBaker::Round(float value) {
  // Keeps four decimals, so 0.70710678 becomes 0.7071. The result stays a double because a float
  // widened for output would print its binary error, as in 0.10000000149.
  const double r = std::round(double(value) * 10000.0) / 10000.0;
  return r == 0 ? 0.0 : r;  // never "-0"
}

BakedAnimation AnimBaker::Bake(const AnimDoc& doc) {
  BakedAnimation out;
  out.templatePath = game::QxUtility::QxBuildFlashGoPrefabPath(doc.name);
  out.controllerPath = std::string(kControllerFolder) + doc.name + ".controller";

  Json curves = Json::array();
  std::vector<Json> nodeJson(doc.nodes.size());
  for (size_t n = 0; n < doc.nodes.size(); ++n) {
    const AnimNode& node = doc.nodes[n];
    Json fields = Json::object();
    // A node with a single stored frame is sampled once and can therefore never produce a curve.
    const bool moves = node.frames.size() > 1;
    std::vector<std::array<float, 14>> cells;
    // A moving node needs a frameCount of at least 1, because the comparison below reads cells[0].
    for (int f = 0; f < (moves ? doc.frameCount : 1); ++f) cells.push_back(Cells(node.At(f)));
    for (size_t c = 0; c < 14; ++c) {
      bool still = true;
      // Each frame is compared with the first one, not with its neighbour, so a slow drift that
      // adds up still counts as movement.
      for (const auto& frame : cells) still = still && Round(frame[c]) == Round(cells[0][c]);
      if (still) {
        if (Round(cells[0][c]) != Round(kDefaults[c])) fields[CellField(c)] = Round(cells[0][c]);
        continue;
      }
      Json frames = Json::array();
      for (const auto& frame : cells) frames.push_back(Round(frame[c]));
      // The curve holds one value per frame of the document, even where neighbouring frames are
      // equal.
      curves.push_back({{"path", doc.PathOf(int(n))},
                        {"component", "QxFlashNodeState"},
                        {"field", CellField(c)},
                        {"interpolation", "step"},
                        {"frames", std::move(frames)}});
      // The first frame is also the template's own value, so an instance looks right before its
      // animator first writes.
      fields[CellField(c)] = Round(cells[0][c]);
      ++out.curveCount;
    }
    Json components = Json::array();
    // Node 0 is the root: it gets the timeline components ahead of its own state, and below it
    // takes the document's name instead of the node's.
    if (n == 0) components = RootComponents(doc, out.controllerPath);
    components.push_back({{"type", "QxFlashNodeState"}, {"fields", std::move(fields)}});
    if (!node.sprite.empty())
      components.push_back({{"type", "SpriteRenderer"},
                            {"fields",
                             {{"sprite", game::QxUtility::QxBuildFlashSpritePath(node.sprite)},
                              {"material", kMaterialPath},
                              {"sortingOrder", node.sortingOrder}}}});
    nodeJson[n] = {{"name", n == 0 ? doc.name : node.name}, {"components", std::move(components)}};
  }
  // Children in the order they were added; parents always come before their children.
  for (size_t n = doc.nodes.size(); n-- > 1;) {
    // Walking from the last node down means a node has received all its own children before it is
    // moved into its parent. Inserting at the front restores the order: with nodes 1 and 3 under
    // the root, 3 goes in first and 1 is then placed before it.
    Json& parent = nodeJson[size_t(doc.nodes[n].parent)];
    if (!parent.contains("children")) parent["children"] = Json::array();
    parent["children"].insert(parent["children"].begin(), std::move(nodeJson[n]));
  }
  Json root = {{"format", "nv1-template"}, {"formatVersion", 1}, {"root", std::move(nodeJson[0])}};
  out.templateJson = root.dump() + "\n";
  // The length is in seconds, frames divided by rate: 50 frames at 24 per second give 2.0833. The
  // frame rate must not be zero.
  Json clip = {{"name", doc.name},
               {"frameRate", doc.frameRate},
               {"length", Round(float(doc.frameCount) / doc.frameRate)},
               {"loop", doc.loop},
               {"curves", std::move(curves)}};
  out.controllerJson = Json{{"clips", Json::array({std::move(clip)})}}.dump() + "\n";
  return out;
}

}  // namespace nv1::pack::anim
