/*
 * Turns the entries of a JSON document into baked animations and sprite recipes, both kept in an
 * AnimLibrary. BuildEffects and BuildInterface go through BuildList, which reads an entry's
 * timeline, adds a root node and lets Kind or Interface add moving elements with Effect::Element.
 * An element pairs a sprite drawn in a Sketch with one pose per frame, computed by a lambda.
 * Sprites are drawn once per name, so later elements and animations using that name share the
 * first drawing. Name and timeline must be set before any pose is baked, because the random spread
 * and frame count depend on them.
 */
#include "apps/nv1-pack/anim/EffectBuilder.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <utility>

#include "apps/nv1-pack/ArtGenerator.h"
#include "apps/nv1-pack/PackContext.h"
#include "apps/nv1-pack/anim/AnimLibrary.h"
#include "apps/nv1-pack/anim/Sketch.h"

namespace nv1::pack::anim {

namespace {

using Json = nlohmann::ordered_json;
constexpr float kPi = std::numbers::pi_v<float>;

// Particle spread that depends only on the effect's name.
class Dice {
 public:
  explicit Dice(const std::string& seed) {
    // The cast to uint8_t gives the same hash whether the platform's char is signed or not.
    for (char c : seed) state_ = state_ * 131u + uint8_t(c);
    // A state of zero would stay zero through the shifts and xors of Next, so the lowest bit is
    // forced on.
    state_ |= 1u;
  }
  // One xorshift step, reduced to four decimals in 0 to 0.9999. The result depends on how many
  // calls came before, so adding, dropping or reordering a call in a kind changes the look of what
  // is drawn after it.
  float Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return float(state_ % 10000u) / 10000.0f;
  }

 private:
  uint32_t state_ = 2166136261u;
};

// Smooth step: 0 gives 0, 0.5 gives 0.5, 1 gives 1, with no speed at either end. It does not
// clamp, and an input of 2 would give -4, so callers pass values already held to 0..1.
float Ease(float t) { return t * t * (3 - 2 * t); }
float Clamp01(float t) { return std::clamp(t, 0.0f, 1.0f); }

// Icons and shapes shared by the kinds, drawn centred at the origin with radius r.
void Icon(const std::string& icon, float r, const std::string& color, Sketch& k) {
  // Outline colour derived from the fill, so a recipe needs to name just one colour per icon. y
  // grows upwards: "up" has its tip at +r.
  const std::string e = Shade(color, 0.45f);
  if (icon == "up" || icon == "down") {
    const float d = icon == "up" ? 1 : -1;
    k.Polygon({{0, d * r}, {r * 0.8f, 0}, {r * 0.3f, 0}, {r * 0.3f, -d * r}, {-r * 0.3f, -d * r}, {-r * 0.3f, 0}, {-r * 0.8f, 0}}, color, e);
  } else if (icon == "shield" || icon == "crack") {
    k.Polygon({{-r * 0.8f, r * 0.8f}, {0, r}, {r * 0.8f, r * 0.8f}, {r * 0.7f, -r * 0.2f}, {0, -r}, {-r * 0.7f, -r * 0.2f}}, color, e);
    k.Polygon({{-r * 0.45f, r * 0.55f}, {0, r * 0.68f}, {0, -r * 0.6f}, {-r * 0.4f, -r * 0.1f}}, Shade(color, 1.3f));
    // The crack is the shield with a dark zigzag on top, so it has to be drawn after both shield
    // polygons.
    if (icon == "crack") k.Line({{0, r}, {-r * 0.2f, r * 0.3f}, {r * 0.2f, -r * 0.1f}, {-r * 0.1f, -r * 0.9f}}, r * 0.16f, "#201010");
  } else if (icon == "sword") {
    k.Polygon({{-r * 0.15f, -r * 0.4f}, {r * 0.15f, -r * 0.4f}, {r * 0.12f, r}, {0, r * 1.15f}, {-r * 0.12f, r}}, "#e8eef4", e);
    k.Rect(-r * 0.5f, -r * 0.55f, r * 0.5f, -r * 0.38f, 1, color, e, 1);
    k.Rect(-r * 0.1f, -r, r * 0.1f, -r * 0.55f, 1, "#5a3a20");
  } else if (icon == "heart") {
    k.Ellipse(-r * 0.4f, r * 0.3f, r * 0.48f, r * 0.48f, color);
    k.Ellipse(r * 0.4f, r * 0.3f, r * 0.48f, r * 0.48f, color);
    k.Polygon({{-r * 0.86f, r * 0.18f}, {r * 0.86f, r * 0.18f}, {0, -r * 0.9f}}, color);
  } else if (icon == "plus") {
    k.Rect(-r * 0.28f, -r, r * 0.28f, r, r * 0.1f, color, e, 1);
    k.Rect(-r, -r * 0.28f, r, r * 0.28f, r * 0.1f, color, e, 1);
    // Covers the outlines of the two bars where they cross, so the plus reads as one shape.
    k.Rect(-r * 0.22f, -r * 0.22f, r * 0.22f, r * 0.22f, 0, color);
  } else if (icon == "star") {
    std::vector<Pt> p;
    for (int i = 0; i < 10; ++i) {
      // Ten corners 36 degrees apart, starting at the top and alternating between r and 0.45 r,
      // which gives five tips with one pointing up.
      const float a = kPi / 2 + float(i) * kPi / 5, rr = i % 2 ? r * 0.45f : r;
      p.push_back({rr * std::cos(a), rr * std::sin(a)});
    }
    k.Polygon(p, color, e);
  } else if (icon == "skull") {
    k.Ellipse(0, r * 0.15f, r * 0.8f, r * 0.75f, color, e);
    k.Rect(-r * 0.45f, -r * 0.8f, r * 0.45f, -r * 0.2f, r * 0.15f, color, e);
    k.Ellipse(-r * 0.3f, r * 0.1f, r * 0.2f, r * 0.22f, "#202020");
    k.Ellipse(r * 0.3f, r * 0.1f, r * 0.2f, r * 0.22f, "#202020");
  } else if (icon == "bolt") {
    k.Polygon({{r * 0.2f, r}, {-r * 0.6f, -r * 0.1f}, {-r * 0.05f, -r * 0.1f}, {-r * 0.3f, -r}, {r * 0.6f, r * 0.15f}, {r * 0.05f, r * 0.15f}}, color, e);
  } else if (icon == "fist") {
    k.Rect(-r * 0.7f, -r * 0.6f, r * 0.7f, r * 0.6f, r * 0.3f, color, e);
    for (int i = 0; i < 3; ++i) k.Line({{-r * 0.35f + r * 0.35f * float(i), r * 0.6f}, {-r * 0.35f + r * 0.35f * float(i), r * 0.1f}}, r * 0.08f, e);
  } else if (icon == "drop") {
    k.Ellipse(0, -r * 0.3f, r * 0.62f, r * 0.62f, color, e);
    // Drawn without an edge over the round part, so no line separates the tip from the body.
    k.Polygon({{-r * 0.55f, -r * 0.05f}, {0, r}, {r * 0.55f, -r * 0.05f}}, color);
  } else if (icon == "clock") {
    k.Ellipse(0, 0, r, r, color, e);
    k.Line({{0, 0}, {0, r * 0.7f}}, r * 0.14f, "#202020");
    k.Line({{0, 0}, {r * 0.5f, 0}}, r * 0.14f, "#202020");
  } else if (icon == "spark") {
    k.Polygon({{0, r}, {r * 0.22f, 0}, {0, -r}, {-r * 0.22f, 0}}, color);
  } else if (icon == "dot") {
    k.Ellipse(0, 0, r, r, color);
  } else if (icon == "glow") {
    // Three translucent ellipses, from wide to narrow, add up towards the middle and imitate a
    // soft falloff without a gradient.
    k.Ellipse(0, 0, r, r * 0.7f, WithAlpha(color, 60));
    k.Ellipse(0, 0, r * 0.7f, r * 0.5f, WithAlpha(color, 90));
    k.Ellipse(0, 0, r * 0.4f, r * 0.3f, WithAlpha(color, 140));
  } else if (icon == "ring") {
    // The fill is fully transparent, so just the stroke shows. Its width has a floor of 2: r = 10
    // would give 1.4 and gets 2, while r = 30 gives 4.2.
    k.Ellipse(0, 0, r, r, "#00000000", color, std::max(2.0f, r * 0.14f));
  } else if (icon == "flatring") {
    k.Ellipse(0, 0, r, r * 0.32f, WithAlpha(color, 50), color, std::max(2.0f, r * 0.06f));
  } else if (icon == "crescent") {
    std::vector<Pt> p = Sketch::Arc(0, 0, r, r, -70, 70, 14);
    // The inner arc runs back from 65 to -65 degrees, so that appending it to the outer one goes
    // round the outline once instead of crossing it. Its right edge lies at 0.45 r, which leaves
    // the blade 0.55 r thick in the middle.
    std::vector<Pt> inner = Sketch::Arc(-r * 0.35f, 0, r * 0.8f, r * 0.85f, 65, -65, 14);
    p.insert(p.end(), inner.begin(), inner.end());
    k.Polygon(p, color, WithAlpha("#ffffff", 200), 1.5f);
  } else if (icon == "puff") {
    k.Ellipse(0, 0, r, r * 0.85f, color, Shade(color, 0.7f));
    k.Ellipse(r * 0.35f, r * 0.35f, r * 0.5f, r * 0.45f, Shade(color, 1.2f));
  } else if (icon == "bat") {
    k.Polygon({{0, r * 0.25f}, {r * 0.5f, r * 0.6f}, {r, r * 0.2f}, {r * 0.75f, 0}, {r * 0.5f, r * 0.1f}, {r * 0.3f, -r * 0.15f}, {0, -r * 0.05f},
               {-r * 0.3f, -r * 0.15f}, {-r * 0.5f, r * 0.1f}, {-r * 0.75f, 0}, {-r, r * 0.2f}, {-r * 0.5f, r * 0.6f}}, color, e);
    k.Ellipse(0, r * 0.05f, r * 0.22f, r * 0.3f, color, e);
    k.Ellipse(r * 0.08f, r * 0.12f, r * 0.05f, r * 0.05f, "#ff4040");
  } else if (icon == "paw") {
    k.Ellipse(0, -r * 0.25f, r * 0.5f, r * 0.42f, color, e);
    // The two outer toes sit lower than the two inner ones, which makes the arch of the paw.
    for (int i = 0; i < 4; ++i) k.Ellipse(-r * 0.6f + r * 0.4f * float(i), r * (i == 0 || i == 3 ? 0.3f : 0.55f), r * 0.2f, r * 0.24f, color, e, 1);
  } else if (icon == "note") {
    k.Ellipse(-r * 0.3f, -r * 0.55f, r * 0.38f, r * 0.3f, color, e);
    k.Line({{r * 0.05f, -r * 0.5f}, {r * 0.05f, r * 0.8f}, {r * 0.6f, r * 0.5f}}, r * 0.16f, color);
  } else {
    throw PackError("unknown effect icon \"" + icon + "\"");
  }
}

// Projectile bodies, drawn pointing along +x.
void Projectile(const std::string& shape, float r, const std::string& color, Sketch& k) {
  // Tails and trails reach into negative x, so a body that flies along +x drags them behind it.
  const std::string e = Shade(color, 0.45f);
  // Names tested here win over those of Icon: "bolt" is a shaft with feathers as a projectile but
  // a lightning shape as an icon.
  if (shape == "bullet") {
    k.Line({{-r * 2.4f, 0}, {-r * 0.2f, 0}}, r * 0.5f, WithAlpha("#fff0c0", 120));
    k.Rect(-r * 0.5f, -r * 0.28f, r * 0.7f, r * 0.28f, r * 0.25f, color, e, 1);
  } else if (shape == "bolt") {
    k.Line({{-r * 2.2f, 0}, {r * 0.6f, 0}}, r * 0.18f, "#7a4e2a");
    k.Polygon({{r * 0.5f, r * 0.3f}, {r * 1.1f, 0}, {r * 0.5f, -r * 0.3f}}, color, e, 1);
    k.Polygon({{-r * 2.2f, 0}, {-r * 1.7f, r * 0.35f}, {-r * 1.6f, 0}}, "#d04040");
    k.Polygon({{-r * 2.2f, 0}, {-r * 1.7f, -r * 0.35f}, {-r * 1.6f, 0}}, "#d04040");
  } else if (shape == "harpoon") {
    k.Line({{-r * 3, 0}, {r * 0.8f, 0}}, r * 0.22f, "#7a4e2a");
    k.Polygon({{r * 0.6f, r * 0.4f}, {r * 1.5f, 0}, {r * 0.6f, -r * 0.4f}}, color, e, 1);
    k.Line({{-r * 3, 0}, {-r * 3.6f, r * 0.5f}, {-r * 4.2f, -r * 0.3f}}, r * 0.08f, "#d8d0b0");
  } else if (shape == "bottle" || shape == "molotov") {
    k.Rect(-r * 0.9f, -r * 0.45f, r * 0.4f, r * 0.45f, r * 0.3f, color, e);
    k.Rect(r * 0.35f, -r * 0.18f, r * 0.9f, r * 0.18f, 1, color, e, 1);
    k.Rect(-r * 0.5f, -r * 0.45f, -r * 0.1f, r * 0.45f, 0, "#e8e0c0");
    // The molotov is the bottle with a flame added at its neck, on the side it flies towards.
    if (shape == "molotov") k.Polygon({{r * 0.9f, 0.3f * r}, {r * 1.7f, 0}, {r * 0.9f, -0.3f * r}}, "#ffb020", "#ff5010", 1);
  } else if (shape == "jar") {
    k.Ellipse(0, 0, r * 0.75f, r * 0.85f, color, e);
    k.Rect(-r * 0.4f, r * 0.6f, r * 0.4f, r * 0.95f, 1, "#8a6a3a");
    k.Ellipse(-r * 0.25f, r * 0.2f, r * 0.18f, r * 0.25f, Shade(color, 1.4f));
  } else if (shape == "bone") {
    k.Line({{-r * 0.8f, 0}, {r * 0.8f, 0}}, r * 0.4f, color);
    for (float x : {-0.9f, 0.9f}) {
      k.Ellipse(x * r, r * 0.25f, r * 0.3f, r * 0.3f, color, e, 1);
      k.Ellipse(x * r, -r * 0.25f, r * 0.3f, r * 0.3f, color, e, 1);
    }
  } else if (shape == "coin") {
    k.Ellipse(0, 0, r, r, color, e);
    k.Ellipse(0, 0, r * 0.6f, r * 0.6f, Shade(color, 1.2f));
    k.Rect(-r * 0.12f, -r * 0.45f, r * 0.12f, r * 0.45f, 0, e);
  } else if (shape == "rivet") {
    k.Rect(-r * 0.9f, -r * 0.22f, r * 0.4f, r * 0.22f, 1, color, e, 1);
    k.Rect(r * 0.3f, -r * 0.55f, r * 0.7f, r * 0.55f, r * 0.15f, Shade(color, 0.8f), e, 1);
  } else if (shape == "flash") {
    k.Line({{-r * 2.5f, 0}, {0, 0}}, r * 0.7f, WithAlpha(color, 110));
    k.Ellipse(0, 0, r * 0.8f, r * 0.55f, color, "#ffffff", 1.5f);
  } else if (shape == "meat") {
    k.Ellipse(0, 0, r, r * 0.7f, color, e);
    k.Line({{-r * 0.6f, 0}, {-r * 1.6f, 0}}, r * 0.35f, "#f2ead8");
    k.Ellipse(-r * 1.6f, 0, r * 0.3f, r * 0.3f, "#f2ead8");
  } else if (shape == "slag") {
    k.Ellipse(0, 0, r, r * 0.9f, "#3a3030", "#ff8020", 2);
    k.Ellipse(r * 0.2f, r * 0.2f, r * 0.4f, r * 0.35f, color);
  } else if (shape == "guitar") {
    k.Ellipse(0, 0, r, r * 0.9f, color, e);
    k.Line({{r * 0.6f, 0}, {r * 2.2f, 0}}, r * 0.25f, "#3a2010");
  } else {
    // Any icon name also works as a projectile shape. A name unknown to both is reported by Icon's
    // PackError.
    Icon(shape, r, color, k);
  }
}

// Working state of the one animation being built. BuildList initialises the first four fields by
// position, so their order here must match its braces.
struct Effect {
  AnimDoc doc;
  AnimLibrary& library;
  std::string spritePrefix;
  float spriteScale = 1;  // the recipe file's "scale": its sprites drawn that much finer
  bool forSwell = false;  // the battle's effects: each sprite drawn finer by its largest swell too
  int order = 0;

  // A moving element: a container named `name` with one sprite leaf drawn by `draw` (once per
  // sprite name; effects that share a sprite share the image).
  int Element(const std::string& name, const std::string& sprite, const std::function<void(Sketch&)>& draw,
              std::vector<Pose> poses, int parent = 0) {
    // With an empty prefix, as for interface animations, the sprite keeps its plain name.
    const std::string spriteName = spritePrefix + sprite;
    // Drawn for the largest size it swells to (at most the drawing's limit of 8 times).
    float largest = 1;
    // Absolute values, because a mirrored pose has a negative scale and needs just as much detail.
    // Starting from 1 means that a sprite which merely shrinks is not drawn coarser.
    if (forSwell)
      for (const Pose& pose : poses) largest = std::max({largest, std::abs(pose.sx), std::abs(pose.sy)});
    // A file scale of 2 and a swell of 1.5 ask for 3; a file scale of 4 with a swell of 3 would
    // ask for 12 and gets 8.
    const float scale = std::min(spriteScale * largest, 8.0f);
    // The draw callback is skipped when the name is already there. Elements that should look
    // different therefore need different sprite names, even within one animation.
    if (!library.sprites.count(spriteName)) {
      Sketch sketch;
      draw(sketch);
      SpriteImage image;
      image.recipe = sketch.Recipe(image.anchorX, image.anchorY);
      library.sprites[spriteName] = std::move(image);
    }
    Json& recipe = library.sprites.at(spriteName).recipe;
    // A shared sprite ends up with the largest scale that any of its users asked for, since a
    // later user may raise the stored value but not lower it. The small margin keeps rounding
    // differences from rewriting the recipe.
    if (const float drawn = recipe.value("scale", 1.0f); scale > drawn + 1e-4f) recipe["scale"] = scale;
    const SpriteImage& image = library.sprites.at(spriteName);
    // The poses are moved away here, so the swell has to be measured before this line.
    const int node = doc.AddNode(name, parent, std::move(poses));
    // The image hangs on a leaf under the moving node, placed by its own anchor. Leaves are
    // numbered in call order, so the sequence of Element calls in a kind decides their drawing
    // order.
    doc.AddLeaf(name + "_gfx", node, spriteName, image.anchorX, image.anchorY, order++);
    return node;
  }
  // Bakes one pose per frame, calling `at` with the frame number and a progress t. A one-shot of
  // 10 frames runs from 0 to 1 with its last frame at 1. A loop of 10 ends at 0.9, because the
  // frame that follows is frame 0 again and would otherwise be shown twice. A single frame gets 0,
  // which avoids dividing by zero.
  std::vector<Pose> Frames(const std::function<Pose(int, float)>& at) const {
    std::vector<Pose> poses;
    for (int f = 0; f < doc.frameCount; ++f)
      poses.push_back(at(f, doc.frameCount > 1 ? float(f) / float(doc.frameCount - (doc.loop ? 0 : 1)) : 0));
    return poses;
  }
};

// The fallback covers a missing key only; a value of the wrong type makes the JSON library throw.
float Num(const Json& p, const char* key, float fallback) { return p.value(key, fallback); }
std::string Col(const Json& p, const char* key, const char* fallback) { return p.value(key, std::string(fallback)); }

// The clamp lets the kinds write fades that overshoot. 1.3 - 1.3 t, for instance, stays fully
// opaque until t = 0.23 and then falls to 0 at the end. It replaces the alpha multiplier and
// leaves the colour ones alone.
Pose Fade(Pose p, float alpha) {
  p.mul[3] = Clamp01(alpha);
  return p;
}

// Declared ahead because the banner in Kind writes its word with it.
void Text(Sketch& k, const std::string& text, float cx, float cy, float height, const std::string& color, const std::string& edge);

// Adds the elements of one effect kind. Lengths are multiples of `size`, so that one number
// resizes the whole effect. A `count` of 0 leaves out the repeated parts, except in the slash and
// swoop kinds, which show at least one.
void Kind(Effect& fx, const std::string& kind, const Json& p, const std::string& where) {
  const float size = Num(p, "size", 30);
  const std::string color = Col(p, "color", "#fff0a0"), color2 = Col(p, "color2", "#ffffff");
  const int count = p.value("count", 6);
  const float y0 = Num(p, "y", 0);
  // Seeded with the animation's name, so packing the same recipe again gives the same spread, and
  // renaming an effect changes it.
  Dice dice(fx.doc.name);
  if (kind == "burst" || kind == "crit") {
    // The flash swells from 0.5 to 1.7 times its size and is gone at t = 0.86, before the rays
    // have faded.
    fx.Element("flash", "flash", [&](Sketch& k) { Icon("glow", size * 0.6f, color2, k); }, fx.Frames([&](int, float t) {
      Pose q; q.y = y0; q.sx = q.sy = 0.5f + t * 1.2f; return Fade(q, 1.2f - t * 1.4f); }));
    for (int i = 0; i < count; ++i) {
      // Even spacing plus a jitter below 20 degrees: with a count of 6 the first ray lies between
      // 0 and 20 degrees, the second between 60 and 80. The angle draws from the dice before the
      // reach does.
      const float a = 360.0f * float(i) / float(count) + dice.Next() * 20;
      const float reach = size * (0.7f + 0.5f * dice.Next());
      // All rays share one sprite that points along +x; the pose turns it to its own angle.
      fx.Element("ray" + std::to_string(i), "ray", [&](Sketch& k) {
        k.Polygon({{0, size * 0.12f}, {size * 0.5f, 0}, {0, -size * 0.12f}, {-size * 0.1f, 0}}, color, Shade(color, 0.6f), 1); },
        fx.Frames([&](int, float t) {
          // Starts at a fifth of the reach and arrives at t = 0.77, so the ray rests at its end
          // while it finishes fading.
          Pose q; const float d = reach * (0.2f + 0.8f * Ease(Clamp01(t * 1.3f)));
          q.x = d * std::cos(a * kPi / 180); q.y = y0 + d * std::sin(a * kPi / 180); q.rot = a;
          q.sx = 1.2f - t * 0.6f; q.sy = 1 - t * 0.5f; return Fade(q, 1.3f - t * 1.3f); }));
    }
    if (kind == "crit")
      fx.Element("star", "star", [&](Sketch& k) { Icon("star", size * 0.55f, color, k); }, fx.Frames([&](int, float t) {
        // Pops up to 1.2 within the first fifth: 0.2 times 6 is 1.2, so the size does not jump
        // where the two branches meet. The red offset dies away over the whole run.
        Pose q; q.y = y0 + size * 0.9f + t * 10; q.rot = -20 * t; q.sx = q.sy = t < 0.2f ? t * 6 : 1.2f; q.off = {0.3f * (1 - t), 0, 0, 0};
        return Fade(q, 1.6f - t * 1.6f); }));
  } else if (kind == "ring") {
    fx.Element("ring", "ring", [&](Sketch& k) { Icon(p.value("flat", false) ? "flatring" : "ring", size, color, k); }, fx.Frames([&](int, float t) {
      // Grows from 0.2 to 1.5 times the size, and the fade reaches zero on the last frame.
      Pose q; q.y = y0; q.sx = q.sy = 0.2f + t * 1.3f; return Fade(q, 1.3f - t * 1.3f); }));
    fx.Element("core", "core", [&](Sketch& k) { Icon("glow", size * 0.7f, color2, k); }, fx.Frames([&](int, float t) {
      Pose q; q.y = y0; q.sx = q.sy = 0.6f + t * 0.6f; return Fade(q, 1 - t * 1.2f); }));
  } else if (kind == "slash") {
    for (int i = 0; i < std::max(1, count); ++i) {
      // The first slash leans one way and any further ones share the opposite lean, set apart by
      // their start times.
      const float base = i == 0 ? -25.0f : 40.0f;
      fx.Element("slash" + std::to_string(i), "slash", [&](Sketch& k) { Icon("crescent", size, color, k); }, fx.Frames([&](int, float t) {
        // Slash i starts at t = i / 6, so the second one begins at about 0.17.
        const float u = Clamp01(t * 1.5f - 0.25f * float(i));
        Pose q; q.y = y0; q.rot = base + 50 * u; q.sx = 0.3f + 0.9f * Ease(Clamp01(u * 2)); q.sy = 1; q.shear = 0.25f;
        // Without the test for u <= 0 a waiting slash would be seen, because the fade formula
        // gives full alpha at u = 0. It also hides the first slash on frame 0.
        return Fade(q, u <= 0 ? 0 : 1.6f - u * 1.6f); }));
    }
  } else if (kind == "glow") {
    // The sine makes one full turn over the timeline, so a looped aura comes back to its starting
    // pose without a jump. The scale moves between 0.84 and 1, the alpha between 0.5 and 1.
    fx.Element("aura", "aura", [&](Sketch& k) { Icon("glow", size, color, k); }, fx.Frames([&](int, float t) {
      Pose q; q.y = y0; q.sx = q.sy = 0.92f + 0.08f * std::sin(t * 2 * kPi); return Fade(q, 0.75f + 0.25f * std::sin(t * 2 * kPi)); }));
    if (p.contains("icon")) {
      const std::string icon = p["icon"];
      fx.Element("icon", "icon", [&](Sketch& k) { Icon(icon, size * 0.32f, color2, k); }, fx.Frames([&](int, float t) {
        Pose q; q.y = y0 + size * 0.9f + 4 * std::sin(t * 2 * kPi); return q; }));
    }
  } else if (kind == "orbit") {
    const std::string icon = p.value("icon", std::string("star"));
    for (int i = 0; i < count; ++i) {
      fx.Element("orb" + std::to_string(i), "orb", [&](Sketch& k) { Icon(icon, size * 0.22f, color, k); }, fx.Frames([&](int, float t) {
        // Each orb runs a full circle, offset by its share of it: with 4 orbs they are a quarter
        // turn apart.
        const float a = 2 * kPi * (t + float(i) / float(count));
        // The circle is flattened to 0.3 to look tilted. The lower half counts as the near side:
        // there the orb grows to 1.05 and turns opaque, while at the top it shrinks to 0.55 with
        // an alpha of 0.4.
        Pose q; q.x = size * std::cos(a); q.y = y0 + size * 0.3f * std::sin(a); q.sx = q.sy = 0.8f - 0.25f * std::sin(a);
        q.mul = {1, 1, 1, 0.7f - 0.3f * std::sin(a)}; return q; }));
    }
  } else if (kind == "rise") {
    const std::string icon = p.value("icon", std::string("plus"));
    for (int i = 0; i < count; ++i) {
      // The phases spread the particles over the climb, so they don't start together: of 4, the
      // third begins halfway up.
      const float x = (dice.Next() - 0.5f) * size * 1.4f, phase = float(i) / float(count);
      fx.Element("p" + std::to_string(i), "p", [&](Sketch& k) { Icon(icon, size * 0.18f, color, k); }, fx.Frames([&](int, float t) {
        // Wraps from the top back to the ground. At both ends sin(u * pi) is 0, so the particle is
        // invisible when it jumps.
        const float u = std::fmod(t + phase, 1.0f);
        Pose q; q.x = x; q.y = y0 + u * size * 2.2f; q.sx = q.sy = 0.6f + 0.5f * std::sin(u * kPi); return Fade(q, std::sin(u * kPi) * 1.3f); }));
    }
    fx.Element("base", "base", [&](Sketch& k) { Icon("flatring", size * 0.9f, color, k); }, fx.Frames([&](int, float t) {
      Pose q; q.y = y0; q.sx = q.sy = 0.9f + 0.1f * std::sin(t * 2 * kPi); return Fade(q, 0.6f); }));
  } else if (kind == "halo") {
    // The halo stands on the ground at the origin and does not use the recipe's "y".
    fx.Element("ground", "ground", [&](Sketch& k) { Icon("flatring", size, color, k); }, fx.Frames([&](int, float t) {
      Pose q; q.sx = q.sy = 0.95f + 0.05f * std::sin(t * 2 * kPi); q.off = {0.1f + 0.1f * std::sin(t * 2 * kPi), 0.08f, 0, 0}; return q; }));
    for (int i = 0; i < count; ++i) {
      const float a = 2 * kPi * float(i) / float(count);
      fx.Element("mote" + std::to_string(i), "mote", [&](Sketch& k) { Icon("spark", size * 0.12f, color2, k); }, fx.Frames([&](int, float t) {
        const float u = std::fmod(t + float(i) / float(count), 1.0f);
        // The mote moves round a flattened ellipse while it climbs by 0.9 of the size. Its alpha
        // is 0 at both ends of the climb, which hides the return to the ground.
        Pose q; q.x = size * 0.85f * std::cos(a + t * kPi); q.y = size * 0.28f * std::sin(a + t * kPi) + u * size * 0.9f;
        return Fade(q, std::sin(u * kPi)); }));
    }
  } else if (kind == "spin" || kind == "line") {
    const std::string shape = p.value("shape", std::string("bottle"));
    fx.Element("body", "body", [&](Sketch& k) { Projectile(shape, size, color, k); }, fx.Frames([&](int, float t) {
      // Positive angles turn anticlockwise, so a spin is one full clockwise turn over the
      // timeline. A line flight keeps its heading and just stretches by 6 per cent, twice per run.
      Pose q; if (kind == "spin") q.rot = -360 * t; else q.sx = 1 + 0.06f * std::sin(t * 4 * kPi); return q; }));
    if (p.value("trail", false))
      fx.Element("trail", "trail", [&](Sketch& k) { Icon("glow", size * 0.7f, color2, k); }, fx.Frames([&](int, float t) {
        // The trail is a sibling of the body, not its child, so it stays behind on the left while
        // the body spins.
        Pose q; q.x = -size * 0.6f; q.sx = 1.6f; q.sy = 0.7f; return Fade(q, 0.5f + 0.3f * std::sin(t * 2 * kPi)); }));
  } else if (kind == "explosion" || kind == "center") {
    fx.Element("fire", "fire", [&](Sketch& k) { Icon("glow", size, color, k); }, fx.Frames([&](int, float t) {
      // Reaches its full 1.5 times at t = 0.5 and then holds that size while it fades. The added
      // red and green cool down to nothing by the end.
      Pose q; q.y = y0 + size * 0.3f; q.sx = q.sy = 0.3f + 1.2f * Ease(Clamp01(t * 2)); q.off = {0.4f * (1 - t), 0.2f * (1 - t), 0, 0};
      return Fade(q, 1.4f - t * 1.4f); }));
    for (int i = 0; i < count; ++i) {
      // The jitter is in radians here, up to just under 1, unlike the degrees used for the burst.
      const float a = 2 * kPi * float(i) / float(count) + dice.Next();
      fx.Element("puff" + std::to_string(i), "puff", [&](Sketch& k) { Icon("puff", size * 0.35f, color2, k); }, fx.Frames([&](int, float t) {
        Pose q; const float d = size * (0.2f + 0.9f * Ease(Clamp01(t * 1.5f)));
        // The ring of puffs is flattened to 0.6 in height, and the last term lifts the whole cloud
        // like smoke.
        q.x = d * std::cos(a); q.y = y0 + size * 0.3f + d * std::sin(a) * 0.6f + t * size * 0.4f; q.sx = q.sy = 0.5f + t;
        return Fade(q, 1.2f - t * 1.2f); }));
    }
    if (kind == "center")
      fx.Element("ring", "ring", [&](Sketch& k) { Icon("ring", size, color2, k); }, fx.Frames([&](int, float t) {
        Pose q; q.y = y0 + size * 0.3f; q.sx = q.sy = 0.3f + t * 2.2f; return Fade(q, 1 - t); }));
  } else if (kind == "splat") {
    for (int i = 0; i < count; ++i) {
      // Sideways speed within 1.2 sizes either way, upward speed from 0.8 to 1.8 sizes per run.
      const float vx = (dice.Next() - 0.5f) * size * 2.4f, vy = size * (0.8f + dice.Next());
      fx.Element("drop" + std::to_string(i), "drop", [&](Sketch& k) { Icon("dot", size * 0.14f, color, k); }, fx.Frames([&](int, float t) {
        // A thrown path with gravity in the squared term. A drop with an upward speed of 1 size is
        // back at its starting height at t = 1 / 2.2 = 0.45 and goes on falling below it.
        Pose q; q.x = vx * t; q.y = y0 + vy * t - size * 2.2f * t * t; q.sx = q.sy = 1.2f - 0.5f * t; return Fade(q, 1.5f - t * 1.5f); }));
    }
    fx.Element("spot", "spot", [&](Sketch& k) { Icon("glow", size * 0.5f, color, k); }, fx.Frames([&](int, float t) {
      Pose q; q.y = y0; q.sx = q.sy = 0.5f + t; return Fade(q, 1 - t); }));
  } else if (kind == "column") {
    fx.Element("beam", "beam", [&](Sketch& k) {
      // The beam is drawn upwards from y = 0, so stretching sy makes it shoot out of the ground
      // instead of growing both ways from its middle.
      k.Rect(-size * 0.45f, 0, size * 0.45f, size * 4, size * 0.4f, WithAlpha(color, 110));
      k.Rect(-size * 0.22f, 0, size * 0.22f, size * 4, size * 0.2f, WithAlpha(color2, 170)); }, fx.Frames([&](int, float t) {
        // Full height is reached at t = 1/3, which is also when the beam starts to narrow, down to
        // 0.4 of its width at the end.
        Pose q; q.sy = Ease(Clamp01(t * 3)); q.sx = 1 - 0.6f * Clamp01(t * 1.5f - 0.5f); return Fade(q, 1.4f - t * 1.4f); }));
    fx.Element("ring", "ring", [&](Sketch& k) { Icon("flatring", size * 1.2f, color, k); }, fx.Frames([&](int, float t) {
      Pose q; q.sx = q.sy = 0.4f + t * 1.2f; return Fade(q, 1.2f - t); }));
    for (int i = 0; i < count; ++i) {
      const float x = (dice.Next() - 0.5f) * size;
      fx.Element("sp" + std::to_string(i), "sp", [&](Sketch& k) { Icon("spark", size * 0.25f, color2, k); }, fx.Frames([&](int, float t) {
        // The speed rises with i, so the sparks spread out in height: the first climbs 2.1 sizes,
        // the second 2.45.
        Pose q; q.x = x; q.y = t * size * 3.5f * (0.6f + 0.1f * float(i)); return Fade(q, 1.2f - t); }));
    }
  } else if (kind == "banner") {
    // The ribbon drops in and lands with a squash; its word rides on it as a sprite of its own,
    // which the game swaps for the language's (generate/anim_text_images.json has their size).
    const auto drop = [&](int f, float) {
      // Counted in frames rather than progress, so the landing falls on frame 10 whatever the
      // length of the timeline. The confetti below relies on the same frame.
      const float u = Clamp01(float(f) / 10.0f);
      // Falls from 6 sizes up. On frames 10 to 12 it is squashed to 1.12 by 0.88, and it flashes
      // brighter through frame 15.
      Pose q; q.y = size * 6 * (1 - Ease(u)); const bool land = f >= 10 && f < 13;
      q.sx = land ? 1.12f : 1; q.sy = land ? 0.88f : 1; q.off = {f >= 10 && f < 16 ? 0.35f : 0, f >= 10 && f < 16 ? 0.3f : 0, 0, 0}; return q; };
    fx.Element("ribbon", "ribbon", [&](Sketch& k) {
      // The two tails come first, so the main strip covers their inner ends.
      k.Polygon({{-size * 3.4f, -size * 0.2f}, {-size * 2.6f, -size * 0.6f}, {-size * 2.6f, size * 0.6f}, {-size * 3.4f, size * 0.2f}, {-size * 3.0f, 0}}, Shade(color, 0.7f));
      k.Polygon({{size * 3.4f, -size * 0.2f}, {size * 2.6f, -size * 0.6f}, {size * 2.6f, size * 0.6f}, {size * 3.4f, size * 0.2f}, {size * 3.0f, 0}}, Shade(color, 0.7f));
      k.Rect(-size * 2.8f, -size * 0.55f, size * 2.8f, size * 0.55f, size * 0.15f, color, Shade(color, 0.45f), 3); }, fx.Frames(drop));
    for (int i = -1; i <= 1; ++i)
      fx.Element("star" + std::to_string(i + 1), "star", [&](Sketch& k) { Icon("star", size * (i == 0 ? 0.45f : 0.35f), color2, k); },
                 fx.Frames([&, i](int f, float t) { Pose q = drop(f, t); q.x = float(i) * size * 1.1f; q.y += size * (i == 0 ? 1.05f : 0.9f); return q; }));
    const std::string prefix = std::exchange(fx.spritePrefix, std::string());  // the game finds the word by its own name
    fx.Element("word", p.value("text", std::string("win_text")), [&](Sketch& k) {
      // A transparent rectangle sets the sprite's box to 5 by 1 sizes, independent of the letters.
      // At a size of 30 that is 150 by 30, and the seven letters at 17.1 each take about 120 of
      // it.
      k.Rect(-size * 2.5f, -size * 0.5f, size * 2.5f, size * 0.5f, 0, "#00000000");
      Text(k, "VICTORY", 0, 0, size * 0.62f, color2, Shade(color, 0.4f)); }, fx.Frames(drop));
    // The confetti sprites that follow belong to this effect again, so the prefix has to be back
    // before they are added.
    fx.spritePrefix = prefix;
    for (int i = 0; i < count; ++i) {
      const float x = (dice.Next() - 0.5f) * size * 8, speed = 0.6f + dice.Next() * 0.6f;
      // The colour choice and the sprite name both go by i % 3. They have to stay in step, because
      // a name is drawn once and would keep the colour of its first piece.
      const std::string c = i % 3 == 0 ? color : (i % 3 == 1 ? color2 : std::string("#60c0ff"));
      fx.Element("conf" + std::to_string(i), "conf" + std::to_string(i % 3), [&](Sketch& k) { k.Rect(-size * 0.12f, -size * 0.06f, size * 0.12f, size * 0.06f, 0, c); },
        fx.Frames([&](int f, float) {
          // The confetti's own clock: 0 until the ribbon lands on frame 10, then 1 at frame 30.
          const float t = std::max(0.0f, float(f - 10)) / 20.0f;
          // x doubles as a phase for the sway and the tumbling, so pieces at different places
          // don't move alike.
          Pose q; q.x = x + 10 * std::sin(float(f) * 0.7f + x); q.y = size * 2.5f - t * size * 4 * speed; q.rot = float(f) * 37 + x;
          return Fade(q, f < 10 ? 0 : 1.3f - t); }));
    }
  } else if (kind == "swoop" || kind == "drop") {
    const std::string icon = p.value("icon", std::string(kind == "swoop" ? "bat" : "drop"));
    // The frame on which the first item arrives and the glow lights up. Without a value it is the
    // middle of the timeline.
    const int hit = p.value("hitFrame", fx.doc.frameCount / 2);
    for (int i = 0; i < std::max(1, count); ++i) {
      const float dx = (dice.Next() - 0.5f) * size * 1.5f, delay = float(i) * 1.5f;
      fx.Element("s" + std::to_string(i), "s", [&](Sketch& k) { Icon(icon, size * 0.5f, color, k); }, fx.Frames([&](int f, float) {
        // Item i sets off 1.5 frames after the one before and flies for `hit` frames, so the first
        // arrives exactly on the hit frame. The lower bound of 1 prevents a division by zero for a
        // hit on frame 0.
        const float u = Clamp01((float(f) - delay) / float(std::max(1, hit)));
        // The height uses the square of what remains: 6 sizes at the start, 1.5 halfway, 0 on
        // arrival. A swoop also comes in from 3 sizes to the left, while a drop falls straight.
        Pose q; q.x = dx + (kind == "swoop" ? -size * 3 * (1 - u) : 0); q.y = y0 + size * 6 * (1 - u) * (1 - u);
        // Changing the height quickly stands in for flapping wings.
        if (kind == "swoop") q.sy = 0.7f + 0.3f * std::abs(std::sin(float(f) * 1.3f));
        // Stays opaque until 3 frames after the hit and fades over the next 4, so hit + 5 has an
        // alpha of 0.5.
        return Fade(q, f > hit + 3 ? 1 - float(f - hit - 3) / 4.0f : 1); }));
    }
    fx.Element("hit", "hit", [&](Sketch& k) { Icon("glow", size * 0.8f, color2, k); }, fx.Frames([&](int f, float) {
      const float u = float(f - hit) / 5.0f;
      // Hidden before the hit, full on the hit frame and gone 5 frames later. The maximum keeps
      // the scale positive while u is still negative.
      Pose q; q.y = y0; q.sx = q.sy = 0.4f + std::max(0.0f, u); return Fade(q, f < hit ? 0 : 1 - u); }));
  } else if (kind == "shieldbreak") {
    for (int side = -1; side <= 1; side += 2) {
      fx.Element(side < 0 ? "left" : "right", side < 0 ? "left" : "right", [&](Sketch& k) {
        const float r = size;
        // Both halves use the same broken edge through (0, r), (-0.1 r, 0) and (0, -r), so they
        // fit together until they part. Change that edge in both polygons or a gap will show.
        if (side < 0) k.Polygon({{-r * 0.8f, r * 0.8f}, {0, r}, {-r * 0.1f, 0}, {0, -r}, {-r * 0.7f, -r * 0.2f}}, color, Shade(color, 0.45f));
        else k.Polygon({{0, r}, {r * 0.8f, r * 0.8f}, {r * 0.7f, -r * 0.2f}, {0, -r}, {-r * 0.1f, 0}}, color, Shade(color, 0.45f)); },
        fx.Frames([&](int, float t) {
          // Stays at 0 until t = 0.19, which shows the shield whole for a moment before it breaks.
          const float u = Clamp01(t * 1.6f - 0.3f);
          // The halves move outwards at an even pace while their fall grows with the square of u,
          // and each tips over to its own side.
          Pose q; q.x = float(side) * u * size * 0.8f; q.y = y0 + size * 1.6f - u * u * size * 2; q.rot = -float(side) * u * 35;
          return Fade(q, 1.6f - t * 1.6f); }));
    }
  } else {
    throw PackError(where + ": unknown effect kind \"" + kind + "\"");
  }
}


// Capital letters and a few digits as strokes in a box 0.7 wide and 1 high, for the text images
// inside animations (their English form; other languages bring their own images).
std::vector<std::vector<Pt>> Glyph(char c) {
  // Angles in degrees, anticlockwise from the right: 50 to 310 leaves the opening of the C on its
  // right side.
  auto arc = [](float from, float to) { return Sketch::Arc(0.37f, 0.5f, 0.36f, 0.5f, from, to, 16); };
  // Each inner list is one pen stroke. A text can use just the characters listed here; a word with
  // any other letter needs its glyph added first, or packing stops at the throw.
  switch (c) {
    case 'A': return {{{0, 0}, {0.35f, 1}, {0.7f, 0}}, {{0.15f, 0.38f}, {0.55f, 0.38f}}};
    case 'B': return {{{0, 0}, {0, 1}, {0.5f, 1}, {0.65f, 0.86f}, {0.65f, 0.66f}, {0.5f, 0.53f}, {0, 0.53f}},
                      {{0.5f, 0.53f}, {0.7f, 0.38f}, {0.7f, 0.15f}, {0.55f, 0}, {0, 0}}};
    case 'C': return {arc(50, 310)};
    case 'D': return {{{0, 0}, {0, 1}, {0.35f, 1}, {0.62f, 0.8f}, {0.7f, 0.5f}, {0.62f, 0.2f}, {0.35f, 0}, {0, 0}}};
    // The arc runs on into the bar as a single stroke, so the corner is joined.
    case 'G': { auto a = arc(50, 330); a.push_back({0.72f, 0.45f}); a.push_back({0.42f, 0.45f}); return {a}; }
    case 'I': return {{{0.35f, 0}, {0.35f, 1}}, {{0.12f, 1}, {0.58f, 1}}, {{0.12f, 0}, {0.58f, 0}}};
    case 'L': return {{{0, 1}, {0, 0}, {0.62f, 0}}};
    case 'N': return {{{0, 0}, {0, 1}, {0.66f, 0}, {0.66f, 1}}};
    case 'O': return {arc(0, 360)};
    case 'R': return {{{0, 0}, {0, 1}, {0.5f, 1}, {0.65f, 0.86f}, {0.65f, 0.66f}, {0.5f, 0.5f}, {0, 0.5f}}, {{0.3f, 0.5f}, {0.68f, 0}}};
    case 'S': return {{{0.66f, 0.86f}, {0.5f, 1}, {0.15f, 1}, {0, 0.86f}, {0, 0.66f}, {0.15f, 0.53f}, {0.5f, 0.48f}, {0.66f, 0.35f},
                       {0.66f, 0.15f}, {0.5f, 0}, {0.15f, 0}, {0, 0.14f}}};
    case 'T': return {{{0, 1}, {0.7f, 1}}, {{0.35f, 1}, {0.35f, 0}}};
    case 'V': return {{{0, 1}, {0.35f, 0}, {0.7f, 1}}};
    case 'W': return {{{0, 1}, {0.17f, 0}, {0.35f, 0.6f}, {0.53f, 0}, {0.7f, 1}}};
    case 'Y': return {{{0, 1}, {0.35f, 0.5f}, {0.7f, 1}}, {{0.35f, 0.5f}, {0.35f, 0}}};
    case '1': return {{{0.15f, 0.8f}, {0.4f, 1}, {0.4f, 0}}, {{0.15f, 0}, {0.65f, 0}}};
    case '3': return {{{0, 0.88f}, {0.15f, 1}, {0.5f, 1}, {0.65f, 0.86f}, {0.65f, 0.66f}, {0.5f, 0.53f}, {0.25f, 0.53f}},
                      {{0.5f, 0.53f}, {0.68f, 0.38f}, {0.68f, 0.15f}, {0.5f, 0}, {0.15f, 0}, {0, 0.12f}}};
    case '4': return {{{0.5f, 0}, {0.5f, 1}, {0, 0.3f}, {0.7f, 0.3f}}};
    case '5': return {{{0.66f, 1}, {0.05f, 1}, {0, 0.55f}, {0.45f, 0.6f}, {0.66f, 0.45f}, {0.66f, 0.15f}, {0.5f, 0}, {0.1f, 0}, {0, 0.12f}}};
    default: throw PackError(std::string("no stroke glyph for '") + c + "'");
  }
}

// Text centred at (cx, cy), letters `height` high, drawn with a dark edge.
void Text(Sketch& k, const std::string& text, float cx, float cy, float height, const std::string& color, const std::string& edge) {
  // A letter is 0.7 of the height wide and takes 0.92, which leaves a gap of 0.22.
  const float advance = height * 0.92f, stroke = height * 0.16f;
  // Adding half of that gap, 0.11, centres the letters themselves rather than their cells.
  float x = cx - advance * float(text.size()) / 2 + height * 0.11f;
  // Draws the whole text in the edge colour first and then again in the front colour. In a single
  // pass the wide edge of one stroke would cover the face of a stroke drawn before it.
  for (const bool front : {false, true}) {
    float at = x;
    for (char c : text) {
      if (c != ' ')
        for (const auto& line : Glyph(c)) {
          std::vector<Pt> pts;
          // Moves the glyph's box, whose bottom is at 0, so that its middle lies on cy.
          for (const Pt& p : line) pts.push_back({at + p.x * height, cy - height / 2 + p.y * height});
          k.Line(pts, front ? stroke : stroke + height * 0.12f, front ? color : edge);
        }
      // Spaces draw nothing but still advance, in line with the width computed from text.size().
      at += advance;
    }
  }
}

// Adds the elements of one interface kind. Positions are fixed numbers here instead of multiples
// of a size, and swelling sprites get no extra detail of their own, because BuildList leaves
// forSwell off.
void Interface(Effect& fx, const std::string& kind, const Json& p, const std::string& where) {
  const std::string color = Col(p, "color", "#f0c040"), color2 = Col(p, "color2", "#ffffff");
  // A recipe may give its own sprite name under the element's key; the fallback serves when it
  // doesn't.
  auto named = [&](const char* key, const char* fallback) { return p.value(key, std::string(fallback)); };
  // Sprites of interface animations carry their own names: the game swaps some of them by name.
  if (kind == "loading") {
    fx.Element("lantern", named("lantern", "mov_loading_lantern"), [&](Sketch& k) {
      // The lantern hangs below the origin, so turning the node swings it from its hook by up to
      // 14 degrees.
      k.Line({{0, 0}, {0, -30}}, 3, "#3a3a3a");
      k.Rect(-22, -78, 22, -30, 8, "#f2b632", "#5a3a10", 3);
      k.Rect(-14, -70, 14, -38, 5, "#fff2b0");
      k.Rect(-26, -84, 26, -76, 3, "#5a3a10");
      k.Rect(-26, -34, 26, -26, 3, "#5a3a10"); }, fx.Frames([&](int, float t) {
        Pose q; q.y = 110; q.rot = 14 * std::sin(t * 2 * kPi); return q; }));
    fx.Element("glow", named("glow", "mov_loading_glow"), [&](Sketch& k) { Icon("glow", 70, "#ffd860", k); }, fx.Frames([&](int, float t) {
      // Follows the lantern without being its child. The lantern's middle is 54 below the hook at
      // 110, which gives the height of 56, and a 14 degree swing moves it about 13 sideways, close
      // to the 12.6 used here.
      Pose q; q.y = 56; q.x = 14 * std::sin(t * 2 * kPi) * 0.9f; q.sx = q.sy = 1 + 0.1f * std::sin(t * 4 * kPi); return Fade(q, 0.7f); }));
    // The box is the size of the language images that replace it (generate/anim_text_images.json).
    fx.Element("text", named("text", "loading_text"), [&](Sketch& k) {
      k.Rect(-130, -24, 130, 24, 0, "#00000000");
      Text(k, "LOADING", 0, 0, 34, "#ffffff", "#2a1a08"); },
               fx.Frames([&](int, float) { Pose q; q.y = -30; return q; }));
    for (int i = 0; i < 3; ++i)
      fx.Element("dot" + std::to_string(i), named("dot", "mov_loading_dot"), [&](Sketch& k) { Icon("dot", 5, "#ffffff", k); },
                 fx.Frames([&](int, float t) { Pose q; q.x = 150 + 18 * float(i); q.y = -44;
                   // Each dot is bright for half the cycle and lags the one before by about a
                   // ninth of it. Adding 3 keeps the argument of fmod positive: the third dot at t
                   // = 0 gives 2.34 and is dim, while -0.66 would count as bright.
                   return Fade(q, std::fmod(t * 3 - float(i) * 0.33f + 3, 3.0f) < 1.5f ? 1.0f : 0.25f); }));
  } else if (kind == "logo") {
    // The city shows the logo fitted by its drawn bounds on its first frame, so the sky (drawn at
    // half size, its lower-left corner on the origin) is the outermost box on every frame: the
    // city fades in, the lamps stand inside it and the emblem grows in place.
    const float fileScale = fx.spriteScale;
    // Doubled by hand, because Element does not look at the poses' scale for interface animations.
    // The value has to be restored before the lamps, which are shown at their drawn size.
    fx.spriteScale = fileScale * 2;  // the sky and the city are drawn at half size and shown twice
    fx.Element("sky", named("sky", "mov_qx_logo_sky"), [&](Sketch& k) {
      k.Bleed();  // its edges are the screen's
      const char* bands[] = {"#14203c", "#1c2a4a", "#26365a", "#34446a", "#4a5278", "#6a5a7a", "#8a6070"};
      // Seven bands of 45.7 units from the top down, filling the 568 by 320 box that is shown as
      // 1136 by 640.
      for (int i = 0; i < 7; ++i) k.Rect(0, 320 - float(i + 1) * 320 / 7.0f, 568, 320 - float(i) * 320 / 7.0f, 0, bands[i]);
      k.Ellipse(440, 256, 28, 28, "#f4eac0");
      // Multiplying and taking the remainder scatters the stars the same way on each run. They
      // stay between 4 and 563 across and 177 and 316 up, inside the sky's box.
      for (int i = 0; i < 30; ++i) k.Ellipse(float(4 + (i * 97) % 560), 316 - float((i * 53) % 140), 1.4f, 1.4f, "#ffffffb0"); },
      fx.Frames([&](int, float) { Pose q; q.sx = q.sy = 2; return q; }));
    fx.Element("city", named("city", "mov_qx_logo_city"), [&](Sketch& k) {
      k.Bleed();  // it stands on the screen's lower edge from its left edge on
      for (int i = 0; i < 24; ++i) {
        // The last house ends at 564.8, within the sky's width of 568. Heights run from 40 to 98,
        // and the minimum of 40 leaves just enough wall for the lowest of three windows.
        const float x = float(i) * 23.6f, h = 40 + float((i * 37) % 30) * 2;
        k.Rect(x, 0, x + 22, h, 0, "#101622");
        if (i % 3 == 0) k.Polygon({{x, h}, {x + 11, h + 16}, {x + 22, h}}, "#101622");
        for (int w = 0; w < 3; ++w) if ((i + w) % 2) k.Rect(x + 6, h - 12 - float(w) * 14, x + 12, h - 6 - float(w) * 14, 0, "#f0c04080");
      } }, fx.Frames([&](int, float t) { Pose q; q.sx = q.sy = 2; return Fade(q, Ease(Clamp01(t * 2))); }));
    fx.spriteScale = fileScale;
    for (int i = 0; i < 5; ++i)
      fx.Element("lamp" + std::to_string(i), named("lamp", "mov_qx_logo_lamp"), [&](Sketch& k) {
        k.Rect(-3, 0, 3, 150, 1, "#20242c");
        k.Rect(-12, 150, 12, 176, 4, "#f2b632", "#4a3010", 2);
        Icon("glow", 40, "#ffd860", k); }, fx.Frames([&](int f, float) {
          // Lamp i lights up over 4 frames from frame 8 + 3 i: the first is fully on at frame 12,
          // the last at frame 24. Until then it stands there dimmed to 0.35.
          Pose q; q.x = 120 + 224 * float(i); q.y = 40; const float on = Clamp01(float(f - 8 - 3 * i) / 4.0f);
          q.off = {0.25f * on, 0.2f * on, 0, 0}; return Fade(q, 0.35f + 0.65f * on); }));
    fx.Element("emblem", named("emblem", "mov_qx_logo_emblem"), [&](Sketch& k) {
      k.Ellipse(0, 0, 150, 150, "#2a1a10", "#f0c040", 8);
      k.Rect(-40, -70, 40, 50, 14, "#f2b632", "#5a3a10", 5);
      k.Rect(-26, -56, 26, 36, 8, "#fff2b0");
      k.Rect(-50, 46, 50, 62, 5, "#5a3a10");
      k.Rect(-50, -82, 50, -66, 5, "#5a3a10");
      Icon("fist", 34, "#d02828", k);
      Text(k, "BRAWL", 0, -112, 34, "#f0c040", "#2a1a10"); }, fx.Frames([&](int f, float) {
        // Grows from frame 14 to 22, then squashes for 3 frames and flashes for 5. The lower bound
        // keeps the scale off zero.
        const float u = std::max(0.01f, Ease(Clamp01(float(f - 14) / 8.0f)));
        Pose q; q.x = 568; q.y = 360; const bool land = f >= 22 && f < 25;
        q.sx = land ? 1.1f : u; q.sy = land ? 0.9f : u; q.off = {f >= 22 && f < 27 ? 0.4f : 0, f >= 22 && f < 27 ? 0.3f : 0, 0, 0};
        return Fade(q, f < 14 ? 0 : 1); }));  // unseen until it starts to grow, not a speck in the middle
  } else if (kind == "mapopen") {
    // The sheet is drawn about its centre, so it unrolls from the middle of the 960 x 640 stage.
    // It is drawn at the map's own 1136 x 640 pixels and squeezed to the stage's width, so the
    // map's stretch of 1136 / 960 shows it pixel for pixel. In map pixels (y up): a city block
    // of buildings under each of the map's 8 x 3 cells (110 x 100 from (0, 130)) with the streets
    // between them, a park and a market square among them, the river above them right
    // of the street's name with a bridge, the harbour's piers and a compass right of the grid.
    fx.Element("sheet", named("sheet", "mov_ui_map_sheet"), [&](Sketch& k) {
      // X and Y turn map pixels into sheet coordinates by taking off half of 1136 and half of 640,
      // so positions below can be given as on the map.
      auto X = [](float mapX) { return mapX - 568; };
      auto Y = [](float mapY) { return mapY - 320; };
      k.Rect(-568, -320, 568, 320, 6, "#e8d8a8", "#8a6a3a", 3);
      // Streets: the avenues between the rows and columns of blocks, with kerb lines.
      for (int row = 0; row <= 3; ++row) {
        // Four streets bound three rows. A street is 16 wide and the blocks keep 10 away from its
        // middle, which leaves a 2 pixel verge on either side.
        const float y = Y(130 + 100 * float(row));
        k.Line({{X(0), y}, {X(880), y}}, 16, "#cbb88c");
        k.Line({{X(0), y}, {X(880), y}}, 2, "#e8dcb8");
      }
      for (int col = 0; col <= 8; ++col) {
        const float x = X(110 * float(col));
        k.Line({{x, Y(130)}, {x, Y(430)}}, 16, "#cbb88c");
      }
      // The river along the top, a bridge where the middle avenue meets it.
      k.Line({{X(430), Y(478)}, {X(600), Y(462)}, {X(760), Y(486)}, {X(930), Y(466)}, {X(1136), Y(480)}}, 22, "#8cbcdc");
      // Repeats the river's points with a thin line for the gleam on the water. Both lists must
      // change together to keep it in midstream.
      k.Line({{X(430), Y(478)}, {X(600), Y(462)}, {X(760), Y(486)}, {X(930), Y(466)}, {X(1136), Y(480)}}, 3, "#b8d8ec");
      // Drawn after the water so that the bridge lies across it.
      k.Rect(X(654), Y(452), X(686), Y(496), 3, "#b89c6a", "#7a5a2a", 2);
      // Blocks: each with its own few buildings, roofs darker than walls; two are a park and a
      // square. Each district lays its own landmarks over them (the map_district_ sheets).
      for (int i = 0; i < 24; ++i) {
        // Blocks are counted from the bottom left, row by row: i = 10 is column 2 of the second
        // row, with its lower corner at (230, 240).
        const int col = i % 8, row = i / 8;
        const float x0 = 110 * float(col) + 10, y0 = 130 + 100 * float(row) + 10, x1 = x0 + 90, y1 = y0 + 80;
        if (i == 10) {  // the park: lawn, a path and trees
          k.Rect(X(x0), Y(y0), X(x1), Y(y1), 8, "#b8cc88", "#8aa060", 2);
          k.Line({{X(x0 + 6), Y(y0 + 12)}, {X(x1 - 6), Y(y1 - 12)}}, 5, "#e0d0a0");
          for (int t = 0; t < 5; ++t)
            k.Ellipse(X(x0 + 16 + float((t * 37) % 60)), Y(y0 + 18 + float((t * 23) % 46)), 9, 9, "#7a9a50", "#5a7a38", 1.5f);
          // Skips the houses below, which would cover the lawn.
          continue;
        }
        if (i == 13) {  // the market square: cobbles, stalls round a fountain
          k.Rect(X(x0), Y(y0), X(x1), Y(y1), 4, "#d8c8a0", "#a08a60", 2);
          k.Ellipse(X(x0 + 45), Y(y0 + 40), 16, 16, "#a8c8dc", "#6a8aa0", 2);
          for (int t = 0; t < 4; ++t) {
            // Four stalls, 20 apart and 14 wide, end at 82 and so stay inside the 90 wide block.
            const float sx = x0 + 8 + float(t) * 20;
            k.Rect(X(sx), Y(y1 - 16), X(sx + 14), Y(y1 - 6), 2, t % 2 ? "#c05a40" : "#d8a040");
          }
          continue;
        }
        k.Rect(X(x0), Y(y0), X(x1), Y(y1), 4, "#dccaa0", "#b09868", 1.5f);
        // Roofs seen from above: two rows of houses of a few widths, each roof with its ridge.
        const int houses = 2 + (i * 5) % 2;
        for (int band = 0; band < 2; ++band)
          for (int h = 0; h < houses; ++h) {
            // Two or three houses share 84 pixels, with a margin of 3 at both ends: each gets 42
            // or 28.
            const float w = 84.0f / float(houses), hx = x0 + 3 + w * float(h);
            // Small shifts of 0 to 2 and depths of 30 or 26 make the rows uneven. The lower band
            // ends at 37 at most and the upper starts at 41 or above, so they cannot overlap.
            const float by0 = y0 + 5 + 36 * float(band) + float((i + h + band) % 3), by1 = by0 + 30 - float((i * 3 + h) % 2) * 4;
            // Stepping through the three colours by block, house and band gives direct neighbours
            // in a block different roofs.
            const char* roof = (i + h + band) % 3 == 0 ? "#a0583c" : (i + h + band) % 3 == 1 ? "#b4694a" : "#8a7a6a";
            k.Rect(X(hx + 2), Y(by0), X(hx + w - 2), Y(by1), 2, roof, "#6a4a2a", 1.2f);
            k.Line({{X(hx + 4), Y((by0 + by1) / 2)}, {X(hx + w - 4), Y((by0 + by1) / 2)}}, 1.5f, "#5a3a22");
          }
      }
      // The harbour right of the grid: the water's edge and three piers.
      k.Rect(X(1060), Y(130), X(1130), Y(430), 4, "#9cc4dc", "#6a8aa0", 2);
      for (int pier = 0; pier < 3; ++pier) {
        // The piers start on land at 1030 and reach over the water's edge at 1060, so they are
        // drawn after the harbour.
        const float y = 170 + 100 * float(pier);
        k.Rect(X(1030), Y(y), X(1100), Y(y + 14), 2, "#a88a5a", "#6a4a1a", 1.5f);
      }
      // A compass rose beside the grid, its north point red.
      const float cx = X(970), cy = Y(330);
      k.Ellipse(cx, cy, 34, 34, "#efe2bc", "#8a6a3a", 2);
      k.Polygon({{cx, cy + 30}, {cx + 7, cy}, {cx - 7, cy}}, "#a83a2a");
      k.Polygon({{cx, cy - 30}, {cx + 7, cy}, {cx - 7, cy}}, "#6a5a4a");
      k.Polygon({{cx + 30, cy}, {cx, cy + 6}, {cx, cy - 6}}, "#8a7a64");
      k.Polygon({{cx - 30, cy}, {cx, cy + 6}, {cx, cy - 6}}, "#8a7a64");
      k.Ellipse(cx, cy, 4, 4, "#efe2bc", "#6a4a1a", 1.5f); }, fx.Frames([&](int, float t) {
        // Fully open at t = 0.87, where the width factor is 960 / 1136 = 0.845 and the sheet's
        // half width of 568 becomes 480.
        Pose q; q.x = 480; q.y = 320; q.sx = 960.0f / 1136.0f * std::max(0.04f, Ease(Clamp01(t * 1.15f))); q.sy = 1; return q; }));
    for (int side = -1; side <= 1; side += 2)
      fx.Element(side < 0 ? "rollLeft" : "rollRight", named("roll", "mov_ui_map_roll"), [&](Sketch& k) {
        k.Rect(-12, -330, 12, 330, 10, "#c8a868", "#6a4a1a", 3);
        k.Rect(-16, -340, 16, -318, 6, "#6a4a1a");
        k.Rect(-16, 318, 16, 340, 6, "#6a4a1a"); }, fx.Frames([&](int, float t) {
          // Uses the same opening curve as the sheet, times half the stage's width, so the rolls
          // ride exactly on its edges. A change to one formula has to be made in the other too.
          Pose q; q.x = 480 + float(side) * 480 * std::max(0.04f, Ease(Clamp01(t * 1.15f))); q.y = 320; return q; }));
  } else if (kind == "start") {
    const bool confirm = p.value("confirm", false);
    // While idle the glow breathes round its normal size; on confirming it grows to double and
    // fades out.
    fx.Element("glow", named("glow", "ui_start_glow"), [&](Sketch& k) { Icon("glow", 130, color, k); }, fx.Frames([&](int, float t) {
      Pose q; q.y = 60; q.sx = q.sy = confirm ? 1 + t : 0.95f + 0.08f * std::sin(t * 2 * kPi); return Fade(q, confirm ? 1 - t : 0.8f); }));
    fx.Element("button", named("button", "ui_start"), [&](Sketch& k) {
      // The button stands on y = 0, so the squash of the press pushes it down onto its base.
      k.Rect(-110, 0, 110, 110, 26, "#c02828", "#5a1010", 5);
      k.Rect(-100, 60, 100, 100, 18, "#e05040");
      Text(k, "START", 0, 55, 40, "#ffffff", "#5a1010"); }, fx.Frames([&](int f, float t) {
        Pose q; if (confirm) { q.sx = f < 3 ? 1.1f : 1; q.sy = f < 3 ? 0.86f : 1; q.off = {f < 6 ? 0.5f : 0, f < 6 ? 0.4f : 0, f < 6 ? 0.3f : 0, 0}; }
        else { q.sx = q.sy = 1 + 0.04f * std::sin(t * 2 * kPi); } return q; }));
  } else if (kind == "mapicon") {
    // Both keys are required: at() throws when one is missing. The suffix also goes into the
    // sprite names, so icons with the same suffix share the first one's drawing and should agree
    // in colour and glyph.
    const std::string suffix = p.at("suffix").get<std::string>(), state = p.at("state").get<std::string>();
    const std::string medal = color;
    fx.Element("ring", named("ring", ("ui_mapicon_" + suffix + "_ring").c_str()), [&](Sketch& k) { Icon("flatring", 40, medal, k); },
               fx.Frames([&](int, float t) { Pose q; q.sx = q.sy = state == "select" ? 1.1f + 0.15f * std::sin(t * 2 * kPi) : 1;
                 return Fade(q, state == "stay" ? 0.5f : 1); }));
    fx.Element("medal", named("medal", ("ui_mapicon_" + suffix).c_str()), [&](Sketch& k) {
      k.Ellipse(0, 0, 30, 30, medal, Shade(medal, 0.45f), 4);
      k.Ellipse(0, 0, 22, 22, Shade(medal, 1.25f));
      // Without a "glyph" the suffix itself is written on the medal, so it must consist of
      // characters that Glyph knows, unless it is one of the picture names tested below.
      const std::string glyph = p.value("glyph", suffix);
      if (glyph == "lock") {
        k.Rect(-11, -12, 11, 6, 3, "#606060", "#303030", 2);
        k.Line(Sketch::Arc(0, 6, 7, 9, 0, 180, 10), 3, "#404040");
      } else if (glyph == "skull" || glyph == "fist" || glyph == "star") {
        Icon(glyph, 15, "#f4f0e8", k);
      } else if (glyph == "flag") {
        k.Line({{-6, -14}, {-6, 14}}, 3, "#503010");
        k.Polygon({{-6, 14}, {12, 8}, {-6, 2}}, "#d02828");
      } else {
        Text(k, glyph, 0, 0, 26, "#ffffff", Shade(medal, 0.35f));
      } }, fx.Frames([&](int f, float t) {
        // "stay" bobs gently and "select" floats 8 higher at 1.15 times. Any other state plays the
        // press: stretched to 1.25 for 3 frames, then settling from 1.15 on frame 3 to 1.1 on
        // frame 10, with a flash over the first 5.
        Pose q; q.y = 34;
        if (state == "stay") q.y += 3 * std::sin(t * 2 * kPi);
        else if (state == "select") { q.y += 8 + 4 * std::sin(t * 2 * kPi); q.sx = q.sy = 1.15f; }
        else { q.sx = f < 3 ? 1.25f : 1.15f - 0.05f * float(f - 3) / 7.0f; q.sy = f < 3 ? 1.0f : q.sx; q.off = {f < 5 ? 0.5f : 0, f < 5 ? 0.45f : 0, f < 5 ? 0.3f : 0, 0}; }
        return q; }));
  } else {
    throw PackError(where + ": unknown interface kind \"" + kind + "\"");
  }
}

// Fills the animation's timing from its recipe. It has to run before the elements are built, since
// Frames reads the frame count and the loop flag. Without keys it is a one-shot of 10 frames.
void Timeline(AnimDoc& doc, const Json& p) {
  doc.frameCount = p.value("frames", 10);
  doc.loop = p.value("loop", false);
  ReadTimelineEvents(p, doc.collisions, doc.stops, doc.shakes);
  if (auto it = p.find("commandStops"); it != p.end()) doc.commandStops = it->get<std::vector<int>>();
  // Each sound is a pair of frame and name; at() throws if the pair is too short.
  if (auto it = p.find("sounds"); it != p.end())
    for (const Json& s : *it) doc.sounds.push_back({s.at(0).get<int>(), s.at(1).get<std::string>()});
  // Given as width and height. Without the key the document's own defaults remain.
  if (auto it = p.find("contentSize"); it != p.end()) {
    doc.contentWidth = it->at(0).get<float>();
    doc.contentHeight = it->at(1).get<float>();
  }
  doc.viewportFit = p.value("viewportFit", false);
}

// The sprite prefix of a template: names with a character's number keep it, so the sprites
// sit in that character's group ("mov_skill_11_char5" draws "eff_char5_s11_...").
std::string SpritePrefix(const std::string& name) {
  // rfind with position 0 tests whether the name starts with the text.
  std::string base = name.rfind("mov_", 0) == 0 ? name.substr(4) : name;
  // A name that already has the prefix just gets the underscore: "eff_hit" becomes "eff_hit_", not
  // "eff_eff_hit_".
  if (base.rfind("eff_", 0) == 0) return base + "_";
  // For "skill_11_char5" the marker is found at 8: the text after its underscore is "char5", and
  // the 2 characters from 6 on are "11", which makes "eff_char5_s11_".
  if (const size_t c = base.find("_char"); c != std::string::npos && base.rfind("skill_", 0) == 0)
    return "eff_" + base.substr(c + 1) + "_s" + base.substr(6, c - 6) + "_";
  return "eff_" + base + "_";
}

}  // namespace

namespace {

// Every item of the list `key` becomes one animation, its elements set by `build`.
void BuildList(const Json& doc, const char* key, AnimLibrary& library, const std::string& where, bool effectSprites,
               void (*build)(Effect&, const std::string&, const Json&, const std::string&)) {
  auto it = doc.find(key);
  // A missing list is an error too, so a misspelt key cannot pass as a file without animations.
  if (it == doc.end() || !it->is_array()) throw PackError(where + ": \"" + key + "\" must be a list");
  for (size_t i = 0; i < it->size(); ++i) {
    const Json& p = (*it)[i];
    // Names the entry in error messages, for example "effects[3]" after the file's own label.
    const std::string at = where + " " + key + "[" + std::to_string(i) + "]";
    if (!p.is_object() || !p.contains("name") || !p.contains("kind")) throw PackError(at + ": needs \"name\" and \"kind\"");
    const std::string name = p["name"].get<std::string>();
    Effect fx{AnimDoc{}, library, effectSprites ? SpritePrefix(name) : std::string(), ArtGenerator::FileScale(doc, where)};
    fx.forSwell = effectSprites;
    // Set before `build`, because Kind seeds its dice with it.
    fx.doc.name = name;
    Timeline(fx.doc, p);
    // The root must be the first node, as Element attaches to parent 0 by default.
    fx.doc.AddNode(fx.doc.name, -1);
    build(fx, p["kind"].get<std::string>(), p, at);
    // The finished document is handed over last; its sprites were already put into the library
    // while it was being built.
    library.Add(std::move(fx.doc), at);
  }
}

}  // namespace

// Effects get a sprite prefix made from their name and extra detail for swelling sprites.
void BuildEffects(const Json& doc, AnimLibrary& library, const std::string& where) {
  BuildList(doc, "effects", library, where, true, Kind);
}

// Interface animations use neither, so their sprite names stay as written in the recipe or in
// Interface.
void BuildInterface(const Json& doc, AnimLibrary& library, const std::string& where) {
  BuildList(doc, "animations", library, where, false, Interface);
}

}  // namespace nv1::pack::anim
