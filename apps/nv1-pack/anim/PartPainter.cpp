/*
 * Draws one body part of a character into a sketch, in that part's own coordinates, from the
 * look's palette, proportions and style names. PartPainter::Paint derives the measures, bundles
 * them with the look and hands them to the drawing function for the requested part. These
 * functions share one frame: y points up, the character faces +x, limbs hang from the origin
 * towards negative y, and heads rise from it. Shapes are laid back to front, so the order of calls
 * decides what hides what. A missing required colour or an unknown part name throws, whereas an
 * unrecognised back, hair, hat or weapon style simply draws nothing.
 */
#include "apps/nv1-pack/anim/PartPainter.h"

#include <cmath>

#include "apps/nv1-pack/PackContext.h"

namespace nv1::pack::anim {

namespace {

constexpr float kOutline = 0.45f;  // outlines are the fill darkened to this

std::string Edge(const std::string& fill) { return Shade(fill, kOutline); }

// Lives for one Paint call and refers to the caller's look instead of copying it, so it must not
// outlive that look. Paint fills it by position, which makes the field order matter. Measures are
// read with at(), which throws std::out_of_range when a part needs one its rig lacks, such as a
// torso on a dog.
struct Ctx {
  const Look& look;
  std::map<std::string, float> m;
  float s;
  std::string C(const char* key) const { return look.Color(key); }
};

// The origin is the hip joint. The leg starts 2 units above it, so the joint stays covered when
// the leg turns.
void Leg(const Ctx& c, Sketch& k) {
  const float w = c.m.at("legW"), len = c.m.at("legLen");
  // A dress leaves the legs bare, so they take the skin colour instead of the trousers' colour.
  const std::string pants = c.look.torso == "dress" ? c.C("skin") : c.C("bottom");
  k.Rect(-w / 2, -len + 2 * c.s, w / 2, 2 * c.s, w / 2.2f, pants, Edge(pants));
  const std::string shoe = c.C("shoes");
  // The shoe is centred forward of the leg, towards +x, and its lower edge falls slightly past
  // legLen: at size 1, 47 - 3.2 + 3.8 = 47.6 below the hip.
  k.Ellipse(w * 0.35f, -len + 3.2f * c.s, w * 0.85f, 3.8f * c.s, shoe, Edge(shoe));
}

// Hangs from the shoulder like the leg from the hip, with the top 3 units above the joint to
// overlap the torso.
void Arm(const Ctx& c, Sketch& k) {
  const float w = c.m.at("armW"), len = c.m.at("armLen");
  // Sleeveless styles colour the whole arm as skin and also skip the cuff below.
  const bool bare = c.look.torso == "tank" || c.look.torso == "gi_bare" || c.look.torso == "vest";
  const std::string sleeve = bare ? c.C("skin") : c.C("top");
  k.Rect(-w / 2, -len, w / 2, 3 * c.s, w / 2, sleeve, Edge(sleeve));
  if (!bare) k.Rect(-w / 2, -len + 1 * c.s, w / 2, -len + 4 * c.s, 1, Shade(sleeve, 0.8f));
  // The hand is centred on the very end of the arm and comes last, so it covers the sleeve's edge.
  k.Ellipse(0, -len, w * 0.62f, w * 0.62f, c.C("skin"), Edge(c.C("skin")));
}

// Layers run from back to front: skirt, neck, body block, style details, then waistband. A style
// without a branch of its own still gets the plain block, so a new name never fails here.
void Torso(const Ctx& c, Sketch& k) {
  const float tw = c.m.at("torsoW"), th = c.m.at("torsoH"), s = c.s;
  // All three colours are looked up before the style is known, so a human palette must define top,
  // accent and bottom even when the chosen style shows only some of them.
  const std::string top = c.C("top"), acc = c.C("accent"), bottom = c.C("bottom");
  const std::string& style = c.look.torso;
  // The coat's tails and the dress's skirt go down first so that the body block hides their upper
  // edge. At size 1 with a 24-wide torso, the coat flares from 24 to 32 and the dress from 24 to
  // 42.
  if (style == "coat")
    k.Polygon({{-tw / 2, 6 * s}, {tw / 2, 6 * s}, {tw / 2 + 4 * s, -24 * s}, {-tw / 2 - 4 * s, -24 * s}}, Shade(top, 0.85f), Edge(top));
  if (style == "dress") {
    k.Polygon({{-tw / 2, 8 * s}, {tw / 2, 8 * s}, {tw / 2 + 9 * s, -22 * s}, {-tw / 2 - 9 * s, -22 * s}}, top, Edge(top));
  }
  // neck
  k.Rect(-3.5f * s, th - 4 * s, 3.5f * s, th + 3 * s, 1, c.C("skin"), Edge(c.C("skin")), 1);
  const std::string base = style == "gi" ? c.C("top") : top;
  k.Rect(-tw / 2, -4 * s, tw / 2, th, 7 * s, base, Edge(base));
  if (style == "tank") {
    // This patch of skin cuts away the top at the rear shoulder. It has no outline, so it reads as
    // a gap in the cloth and not as a shape on it.
    k.Polygon({{-tw / 2 + 1, th - 2 * s}, {-tw / 6, th - 2 * s}, {-tw / 2 + 1, th - 12 * s}}, c.C("skin"));
    k.Rect(-tw / 2, th * 0.5f, tw / 2, th * 0.5f + 4 * s, 1, acc);
  } else if (style == "jacket" || style == "coat") {
    k.Polygon({{tw * 0.05f, th}, {tw * 0.45f, th}, {tw * 0.2f, th * 0.35f}}, acc, Edge(acc), 1);
    k.Polygon({{-tw * 0.2f, th}, {tw * 0.05f, th}, {-tw * 0.05f, th * 0.45f}}, Shade(top, 1.25f));
    // Buttons descend from 0.3 of the torso height in steps of 0.12, giving 0.3, 0.18 and 0.06.
    // They sit at +0.3 of the width because the front is turned towards +x.
    for (int i = 0; i < 3; ++i) k.Ellipse(tw * 0.3f, th * (0.3f - 0.12f * float(i)), 1.4f * s, 1.4f * s, c.C("metal"));
  } else if (style == "vest") {
    k.Rect(-tw / 2, 0, -tw * 0.05f, th - 2 * s, 5 * s, acc, Edge(acc), 1);
    k.Rect(tw * 0.05f, 0, tw / 2, th - 2 * s, 5 * s, acc, Edge(acc), 1);
  } else if (style == "stripes") {
    // Stripes start at 0.15, 0.35, 0.55 and 0.75 of the height. With a 38-high torso that is 5.7,
    // 13.3, 20.9 and 28.5, each 3 units thick at size 1.
    for (int i = 0; i < 4; ++i) k.Rect(-tw / 2 + 1, th * (0.15f + 0.2f * float(i)), tw / 2 - 1, th * (0.15f + 0.2f * float(i)) + 3 * s, 1, acc);
  } else if (style == "gi") {
    k.Line({{-tw * 0.3f, th}, {tw * 0.15f, th * 0.35f}}, 2 * s, Shade(top, 0.7f));
    k.Line({{tw * 0.3f, th}, {tw * 0.15f, th * 0.35f}}, 1.5f * s, Shade(top, 0.8f));
  } else if (style == "dress") {
    // The front panel stops at -20 while the skirt reaches -22, which leaves a strip of hem
    // showing below it.
    k.Rect(-tw * 0.32f, -20 * s, tw * 0.42f, th * 0.55f, 3 * s, acc, Edge(acc), 1);
    k.Rect(-tw / 2, th * 0.6f, tw / 2, th * 0.6f + 3 * s, 1, Shade(top, 0.75f));
  } else if (style == "armor") {
    k.Rect(-tw / 2 + 2, th * 0.45f, tw / 2 - 2, th - 3 * s, 4 * s, c.C("metal"), Edge(c.C("metal")), 1);
    for (int i = 0; i < 3; ++i) k.Ellipse(-tw * 0.3f + tw * 0.3f * float(i), th * 0.72f, 1.3f * s, 1.3f * s, Shade(c.C("metal"), 0.6f));
  } else if (style == "apron") {
    k.Rect(-tw * 0.25f, -10 * s, tw * 0.45f, th * 0.6f, 3 * s, acc, Edge(acc), 1);
  } else if (style == "shirt") {
    k.Polygon({{-tw * 0.1f, th}, {tw * 0.3f, th}, {tw * 0.1f, th - 8 * s}}, acc, Edge(acc), 1);
  }
  // The waistband hides the join between top and trousers. A dress has no such join, and a band
  // would cut across its skirt.
  if (style != "dress") k.Rect(-tw / 2, -4 * s, tw / 2, 2 * s, 2 * s, Shade(bottom, 0.75f), Edge(bottom), 1);
  // The belt goes over the waistband and ends 1 unit higher, so a thin edge of trouser colour
  // stays visible beneath it.
  if (style == "gi") k.Rect(-tw / 2, -3 * s, tw / 2, 2 * s, 1, acc, Edge(acc), 1);
}

// Uses the torso's measures and the same origin, so these shapes line up only if the part is
// placed where the torso is. They lie mainly towards -x, behind the character.
void Back(const Ctx& c, Sketch& k) {
  const float tw = c.m.at("torsoW"), th = c.m.at("torsoH"), s = c.s;
  const std::string& b = c.look.back;
  if (b == "cape") {
    const std::string cape = c.C("accent");
    k.Polygon({{-tw * 0.2f, th + 4 * s}, {tw * 0.3f, th + 4 * s}, {tw * 0.2f, -30 * s}, {-tw * 1.1f, -34 * s}, {-tw * 0.9f, th * 0.4f}},
              Shade(cape, 0.6f), Edge(cape));
    // The collar is a second, brighter piece over the top of the cape, and it hides the upper edge
    // of the hanging cloth.
    k.Polygon({{-tw * 0.3f, th + 6 * s}, {tw * 0.4f, th + 6 * s}, {tw * 0.1f, th + 12 * s}, {-tw * 0.45f, th + 13 * s}}, cape, Edge(cape));
  } else if (b == "pack") {
    k.Rect(-tw / 2 - 9 * s, th * 0.2f, -tw / 2 + 3 * s, th * 0.9f, 3 * s, c.C("accent"), Edge(c.C("accent")));
  } else if (b == "tank") {
    k.Rect(-tw / 2 - 8 * s, th * 0.1f, -tw / 2 + 3 * s, th * 0.95f, 5 * s, c.C("metal"), Edge(c.C("metal")));
    k.Line({{-tw / 2 - 2 * s, th * 0.95f}, {-tw / 2 - 2 * s, th + 6 * s}}, 2 * s, Shade(c.C("metal"), 0.6f));
  }
}

// The origin is the neck joint: the skull's centre is at 1.05 r with the same vertical radius, so
// the chin rests at y = 0. Hair and Hat repeat that centre as cy, so moving the skull means
// changing all three.
void Head(const Ctx& c, Sketch& k) {
  const float r = c.m.at("headR"), s = c.s;
  const std::string skin = c.C("skin");
  k.Ellipse(0, r * 1.05f, r, r * 1.05f, skin, Edge(skin));
  k.Ellipse(-r * 0.18f, r * 1.0f, r * 0.24f, r * 0.3f, Shade(skin, 0.85f), Edge(skin), 1);
  const std::string eye = "#1b1b22";
  const std::string& face = c.look.face;
  // The mask must come before the eye, which is then painted white on top of it.
  if (face == "mask") k.Rect(r * 0.05f, r * 1.0f, r * 1.02f, r * 1.38f, 2 * s, c.C("accent"), Edge(c.C("accent")), 1);
  k.Ellipse(r * 0.52f, r * 1.18f, 1.5f * s, 1.9f * s, face == "glow" ? "#ffe066" : (face == "mask" ? "#ffffff" : eye));
  // The brow's front end drops further for an angry face. With r = 12 it falls from 18 to 16.32
  // instead of 17.52. The colour comes from the hair entry, so even a bald look needs one.
  k.Line({{r * 0.3f, r * 1.5f}, {r * 0.78f, r * (face == "angry" ? 1.36f : 1.46f)}}, 1.4f * s, Shade(c.C("hair"), 0.8f));
  k.Polygon({{r * 0.9f, r * 1.12f}, {r * 1.12f, r * 0.86f}, {r * 0.88f, r * 0.8f}}, Shade(skin, 0.9f), Edge(skin), 1);
  k.Line({{r * 0.45f, r * 0.55f}, {r * 0.78f, r * 0.6f}}, 1.2f * s, Shade(skin, 0.5f));
  if (face == "beard") k.Polygon({{-r * 0.1f, r * 0.75f}, {r * 0.95f, r * 0.7f}, {r * 0.7f, -r * 0.1f}, {r * 0.1f, r * 0.05f}}, c.C("hair"), Edge(c.C("hair")), 1);
  if (face == "mustache") k.Polygon({{r * 0.35f, r * 0.72f}, {r * 1.0f, r * 0.74f}, {r * 0.9f, r * 0.6f}, {r * 0.4f, r * 0.62f}}, c.C("hair"));
  if (face == "scar") k.Line({{r * 0.25f, r * 1.45f}, {r * 0.6f, r * 0.85f}}, 1.1f * s, "#a0403a");
  if (face == "fangs") {
    k.Polygon({{r * 0.5f, r * 0.58f}, {r * 0.58f, r * 0.58f}, {r * 0.54f, r * 0.4f}}, "#ffffff");
    k.Polygon({{r * 0.66f, r * 0.59f}, {r * 0.74f, r * 0.6f}, {r * 0.7f, r * 0.42f}}, "#ffffff");
  }
  if (face == "goggles") {
    k.Rect(-r, r * 1.1f, r * 1.0f, r * 1.35f, 1, Shade(c.C("accent"), 0.6f));
    // The lens is opaque and slightly larger than the eye, so it covers the eye drawn earlier.
    // Goggles therefore have to stay after it.
    k.Ellipse(r * 0.55f, r * 1.22f, r * 0.3f, r * 0.26f, "#9fd8e8", Edge(c.C("metal")), 1.2f * s);
  }
}

// The hair colour is fetched before the style is tested, so a bald look without one throws instead
// of returning empty.
void Hair(const Ctx& c, Sketch& k) {
  const float r = c.m.at("headR");
  const std::string h = c.C("hair");
  const std::string e = Edge(h);
  const std::string& st = c.look.hair;
  const float cy = r * 1.05f;
  // Shared base for several styles: an arc over the skull from the front angle, in degrees from
  // +x, round to 200 at the nape, closed by three points that form the hairline. A smaller angle
  // brings the hair lower on the forehead, as with 12 for slick against 30 for bun.
  auto cap = [&](float front) {
    std::vector<Pt> p = Sketch::Arc(0, cy, r * 1.06f, r * 1.1f, front, 200, 14);
    p.push_back({-r * 0.95f, cy - r * 0.5f});
    p.push_back({-r * 0.5f, cy - r * 0.2f});
    p.push_back({r * 0.1f, cy + r * 0.55f});
    k.Polygon(p, h, e);
  };
  if (st == "short") cap(25);
  else if (st == "spiky") {
    cap(20);
    for (int i = 0; i < 5; ++i) {
      // Spikes point at 40, 70, 100, 130 and 160 degrees. Each base spans 0.5 radians, about 29
      // degrees, so neighbours nearly touch, and the tips reach 1.55 r.
      const float a = 40 + 30 * float(i);
      const float rad = a * 3.14159f / 180;
      k.Polygon({{r * std::cos(rad - 0.25f), cy + r * std::sin(rad - 0.25f)}, {r * 1.55f * std::cos(rad), cy + r * 1.55f * std::sin(rad)},
                 {r * std::cos(rad + 0.25f), cy + r * std::sin(rad + 0.25f)}}, h, e);
    }
  } else if (st == "bun") {
    cap(30);
    k.Ellipse(-r * 0.55f, cy + r * 0.95f, r * 0.5f, r * 0.45f, h, e);
  } else if (st == "ponytail") {
    cap(28);
    k.Polygon({{-r * 0.7f, cy + r * 0.6f}, {-r * 1.1f, cy + r * 0.5f}, {-r * 1.7f, cy - r * 1.2f}, {-r * 1.15f, cy - r * 1.0f}, {-r * 0.8f, cy}}, h, e);
  } else if (st == "mohawk") {
    // No cap is drawn here, so the sides of the head remain skin.
    k.Polygon({{r * 0.45f, cy + r * 0.85f}, {r * 0.2f, cy + r * 1.9f}, {-r * 0.35f, cy + r * 1.85f}, {-r * 0.9f, cy + r * 1.2f},
               {-r * 0.85f, cy + r * 0.5f}, {-r * 0.2f, cy + r * 1.05f}}, h, e);
  } else if (st == "slick") {
    cap(12);
    k.Polygon({{r * 0.2f, cy + r * 1.1f}, {r * 0.55f, cy + r * 0.45f}, {r * 0.8f, cy + r * 0.75f}}, h, e);
  } else if (st == "topknot") {
    cap(28);
    k.Ellipse(-r * 0.1f, cy + r * 1.3f, r * 0.3f, r * 0.28f, h, e);
    k.Rect(-r * 0.2f, cy + r * 1.0f, r * 0.05f, cy + r * 1.12f, 1, c.C("accent"));
  } else if (st == "long") {
    // The long fall goes first so that the cap hides where it joins the skull.
    k.Polygon({{-r * 0.2f, cy + r * 1.05f}, {-r * 1.2f, cy + r * 0.3f}, {-r * 1.3f, cy - r * 1.7f}, {-r * 0.4f, cy - r * 1.5f}, {-r * 0.3f, cy}}, h, e);
    cap(22);
  } else if (st == "curly") {
    for (int i = 0; i < 6; ++i) {
      // Six curls sit at 30, 64, 98, 132, 166 and 200 degrees. Their centres are about 0.5 r apart
      // and each has a radius of 0.42 r, so they overlap without gaps.
      const float a = (30 + 34 * float(i)) * 3.14159f / 180;
      k.Ellipse(r * 0.85f * std::cos(a), cy + r * 0.85f * std::sin(a), r * 0.42f, r * 0.42f, h, e, 1);
    }
  } else {
    return;  // bald
  }
}

// Shares the head's origin and radius, so hats follow headScale along with the skull.
void Hat(const Ctx& c, Sketch& k) {
  const float r = c.m.at("headR"), s = c.s;
  const float cy = r * 1.05f;
  // The hat colour is optional and falls back to the accent. One of the two must exist even for
  // hats with fixed colours, because this runs before the style is tested.
  const std::string hc = c.look.palette.count("hat") ? c.C("hat") : c.C("accent");
  const std::string e = Edge(hc);
  const std::string& st = c.look.hat;
  if (st == "cap") {
    std::vector<Pt> p = Sketch::Arc(0, cy + r * 0.2f, r * 1.05f, r * 0.95f, 0, 180, 12);
    k.Polygon(p, hc, e);
    k.Polygon({{r * 0.3f, cy + r * 0.25f}, {r * 1.7f, cy + r * 0.12f}, {r * 1.5f, cy + r * 0.3f}, {r * 0.6f, cy + r * 0.45f}}, Shade(hc, 0.8f), e);
  } else if (st == "cowboy") {
    k.Ellipse(0, cy + r * 0.45f, r * 1.9f, r * 0.32f, hc, e);
    k.Rect(-r * 0.8f, cy + r * 0.45f, r * 0.8f, cy + r * 1.6f, r * 0.35f, hc, e);
    k.Rect(-r * 0.8f, cy + r * 0.55f, r * 0.8f, cy + r * 0.75f, 1, Shade(hc, 0.6f));
  } else if (st == "tophat") {
    k.Ellipse(0, cy + r * 0.75f, r * 1.35f, r * 0.22f, hc, e);
    k.Rect(-r * 0.75f, cy + r * 0.75f, r * 0.75f, cy + r * 2.4f, 2, hc, e);
    // A hat that fell back to the accent would have an invisible band, so a dark red replaces it.
    // The test compares strings, so the same colour spelled differently does not match.
    k.Rect(-r * 0.75f, cy + r * 0.85f, r * 0.75f, cy + r * 1.1f, 1, c.C("accent") == hc ? "#7a1020" : c.C("accent"));
  } else if (st == "hood") {
    // The arc runs from 60 to 260 degrees, over the top and down the back, which leaves the face
    // side open. The added points close it under the chin and up along the face.
    std::vector<Pt> p = Sketch::Arc(-r * 0.1f, cy, r * 1.3f, r * 1.35f, 60, 260, 16);
    p.push_back({-r * 0.2f, cy - r * 1.4f});
    p.push_back({r * 0.2f, cy - r * 0.3f});
    p.push_back({r * 0.35f, cy + r * 0.8f});
    k.Polygon(p, hc, e);
  } else if (st == "bandana" || st == "headband") {
    k.Polygon({{-r * 1.02f, cy + r * 0.25f}, {r * 1.0f, cy + r * 0.35f}, {r * 0.98f, cy + r * 0.62f}, {-r * 1.0f, cy + r * 0.6f}}, hc, e, 1);
    k.Polygon({{-r * 0.95f, cy + r * 0.45f}, {-r * 1.8f, cy + r * 0.1f}, {-r * 1.7f, cy - r * 0.25f}}, hc, e, 1);
    // Both styles share the band and the trailing knot; only the bandana also covers the crown.
    if (st == "bandana") k.Polygon(Sketch::Arc(0, cy + r * 0.45f, r * 1.02f, r * 0.75f, 0, 180, 10), hc, e);
  } else if (st == "helmet") {
    // The dome runs 5 degrees past horizontal on both sides, so its ends come down to about cy,
    // the lower edge of the rim that is drawn over them.
    std::vector<Pt> p = Sketch::Arc(0, cy + r * 0.1f, r * 1.15f, r * 1.1f, -5, 185, 14);
    k.Polygon(p, c.C("metal"), Edge(c.C("metal")));
    k.Rect(-r * 1.2f, cy, r * 1.25f, cy + r * 0.22f, 1, Shade(c.C("metal"), 0.7f));
  } else if (st == "beanie") {
    k.Polygon(Sketch::Arc(0, cy + r * 0.3f, r * 1.05f, r * 1.05f, 0, 180, 12), hc, e);
    k.Rect(-r * 1.08f, cy + r * 0.2f, r * 1.08f, cy + r * 0.5f, 2, Shade(hc, 0.8f), e, 1);
    k.Ellipse(0, cy + r * 1.4f, r * 0.25f, r * 0.25f, Shade(hc, 1.3f));
  } else if (st == "tricorn") {
    k.Polygon({{-r * 1.6f, cy + r * 0.5f}, {r * 1.7f, cy + r * 0.55f}, {r * 0.9f, cy + r * 1.5f}, {0, cy + r * 1.25f}, {-r * 1.0f, cy + r * 1.55f}}, hc, e);
    k.Line({{-r * 1.5f, cy + r * 0.58f}, {r * 1.6f, cy + r * 0.62f}}, 1.5f * s, c.C("metal"));
  } else if (st == "bowler") {
    k.Ellipse(0, cy + r * 0.55f, r * 1.45f, r * 0.2f, hc, e);
    k.Polygon(Sketch::Arc(0, cy + r * 0.55f, r * 0.95f, r * 1.0f, 0, 180, 12), hc, e);
  } else if (st == "crown") {
    k.Polygon({{-r * 0.9f, cy + r * 0.6f}, {r * 0.9f, cy + r * 0.6f}, {r * 1.0f, cy + r * 1.5f}, {r * 0.5f, cy + r * 1.05f}, {0, cy + r * 1.6f},
               {-r * 0.5f, cy + r * 1.05f}, {-r * 1.0f, cy + r * 1.5f}}, "#f0c030", Edge("#f0c030"));
  } else if (st == "chef") {
    k.Rect(-r * 0.8f, cy + r * 0.5f, r * 0.8f, cy + r * 1.1f, 1, "#f4f4f0", Edge("#f4f4f0"));
    k.Ellipse(0, cy + r * 1.4f, r * 1.1f, r * 0.55f, "#f4f4f0", Edge("#f4f4f0"));
  } else {
    return;
  }
}

// The origin is the grip, and the business end points towards negative y, continuing the line of
// the arm. The kind is a parameter because Paint uses this for both the held weapon and the one on
// the back. The metal colour is looked up first, so it is required even for an empty or unknown
// kind.
void Weapon(const std::string& kind, const Ctx& c, Sketch& k) {
  const float s = c.s;
  const std::string metal = c.C("metal");
  const std::string wood = "#7a4e2a";
  if (kind == "gloves") {
    const std::string g = c.look.palette.count("glove") ? c.C("glove") : "#d02828";
    k.Rect(-4.8f * s, 0.5f * s, 4.8f * s, 3.5f * s, 1.5f * s, "#f0f0f0", Edge("#f0f0f0"), 1);
    k.Ellipse(0.5f * s, -3.5f * s, 6.5f * s, 6.2f * s, g, Edge(g));
    k.Ellipse(3.8f * s, -1.5f * s, 2.4f * s, 2.8f * s, Shade(g, 1.2f), Edge(g), 1);
  } else if (kind == "wraps") {
    k.Ellipse(0, -1 * s, 5 * s, 5 * s, "#f2efe6", Edge("#f2efe6"));
    k.Line({{-4 * s, 0}, {4 * s, -2 * s}}, 1, "#b0a890");
  } else if (kind == "pistol" || kind == "rifle" || kind == "rivetgun" || kind == "crossbow") {
    // Pistol and crossbow share the final 17; the crossbow differs only by the bow added across
    // the barrel's end.
    const float len = kind == "rifle" ? 34 * s : (kind == "rivetgun" ? 16 * s : 17 * s);
    const float thick = kind == "rivetgun" ? 4.5f * s : 2.4f * s;
    k.Rect(-6 * s, -4.5f * s, 0, 0.5f * s, 1, wood, Edge(wood), 1);
    k.Rect(-thick / 2 + 1 * s, -len, thick / 2 + 1 * s, 1.5f * s, 1, metal, Edge(metal), 1);
    if (kind == "rifle") k.Rect(-3 * s, 1 * s, 3.5f * s, 9 * s, 2 * s, wood, Edge(wood), 1);
    if (kind == "rivetgun") k.Ellipse(-2 * s, -6 * s, 4 * s, 4 * s, c.C("accent"), Edge(c.C("accent")), 1);
    if (kind == "crossbow") k.Line({{-11 * s, -len + 4 * s}, {1 * s, -len + 1 * s}, {13 * s, -len + 4 * s}}, 2 * s, wood);
  } else if (kind == "knife" || kind == "cleaver" || kind == "sword") {
    const float len = kind == "sword" ? 34 * s : (kind == "cleaver" ? 15 * s : 16 * s);
    const float wide = kind == "cleaver" ? 5.5f * s : (kind == "sword" ? 2.4f * s : 1.8f * s);
    k.Rect(-1.5f * s, -1 * s, 1.5f * s, 5 * s, 1, "#402818", Edge("#402818"), 1);
    k.Rect(-4 * s, -2.4f * s, 4 * s, -0.8f * s, 1, c.C("accent"));
    // The two shoulders of the tip are uneven, 3 units back on one side and 4 on the other, which
    // gives the blade a slanted point.
    k.Polygon({{-wide, -2.4f * s}, {wide, -2.4f * s}, {wide * 0.9f, -len + 3 * s}, {0, -len}, {-wide * 0.6f, -len + 4 * s}}, "#dfe6ec", Edge(metal), 1);
  } else if (kind == "cane" || kind == "staff") {
    k.Line({{0, 6 * s}, {0, -42 * s}}, 2.6f * s, kind == "cane" ? "#221018" : wood);
    if (kind == "cane") k.Ellipse(0, 6 * s, 3.2f * s, 3.2f * s, "#e6c040", Edge("#e6c040"), 1);
    else k.Ellipse(0, 8 * s, 4.5f * s, 4.5f * s, c.C("accent"), Edge(c.C("accent")), 1);
  } else if (kind == "gearstaff") {
    k.Line({{0, 4 * s}, {0, -40 * s}}, 2.6f * s, metal);
    for (int i = 0; i < 8; ++i) {
      // A step of 0.785 radians is about 45 degrees, so eight teeth make a full turn. The teeth
      // are not rotated; the disc drawn afterwards at radius 6 hides their inner parts and leaves
      // the outer ends showing around it.
      const float a = float(i) * 0.785f;
      k.Rect(std::cos(a) * 7 * s - 1.6f * s, 10 * s + std::sin(a) * 7 * s - 1.6f * s, std::cos(a) * 7 * s + 1.6f * s,
             10 * s + std::sin(a) * 7 * s + 1.6f * s, 0.5f, "#c89030");
    }
    k.Ellipse(0, 10 * s, 6 * s, 6 * s, "#c89030", Edge("#c89030"));
    k.Ellipse(0, 10 * s, 2 * s, 2 * s, "#5a3a10");
  } else if (kind == "mug") {
    // The handle is an outline with a transparent fill, so the background shows through it. The
    // body comes next and covers its inner side.
    k.Rect(4 * s, -2 * s, 8 * s, 5 * s, 2 * s, "#00000000", "#c8a040", 1.8f * s);
    k.Rect(-4.5f * s, -5 * s, 4.5f * s, 7 * s, 1.5f * s, "#e8a030", Edge("#e8a030"));
    k.Ellipse(0, 7 * s, 5 * s, 2.4f * s, "#fff8e8", Edge("#fff8e8"), 1);
  } else if (kind == "bottle" || kind == "molotov" || kind == "jar") {
    const std::string glass = kind == "jar" ? "#7ad040" : (kind == "molotov" ? "#b05a20" : "#2f8a3c");
    if (kind == "jar") {
      k.Ellipse(0, -7 * s, 6 * s, 7 * s, glass, Edge(glass));
      k.Rect(-3.5f * s, -1 * s, 3.5f * s, 2.5f * s, 1, "#8a6a3a");
    } else {
      // Held by the neck: the neck spans the grip, and the body hangs below it from -3 to -15.
      k.Rect(-1.3f * s, -3 * s, 1.3f * s, 4 * s, 1, glass, Edge(glass), 1);
      k.Rect(-3.4f * s, -15 * s, 3.4f * s, -3 * s, 2 * s, glass, Edge(glass));
      k.Rect(-3.4f * s, -11 * s, 3.4f * s, -7 * s, 1, "#e8e0c0");
      if (kind == "molotov") k.Polygon({{-1.5f * s, 4 * s}, {1.8f * s, 4 * s}, {0.5f * s, 11 * s}}, "#ffb020", Edge("#ff6010"), 1);
    }
  } else if (kind == "bone") {
    k.Line({{0, 2 * s}, {0, -12 * s}}, 3 * s, "#f2ead8");
    // Knob pairs sit 1 unit beyond each end of the shaft, which runs from 2 to -12.
    for (float y : {3.0f, -13.0f}) {
      k.Ellipse(-2 * s, y * s, 2.4f * s, 2.4f * s, "#f2ead8", Edge("#f2ead8"), 1);
      k.Ellipse(2 * s, y * s, 2.4f * s, 2.4f * s, "#f2ead8", Edge("#f2ead8"), 1);
    }
  } else if (kind == "club" || kind == "pipe" || kind == "wrench" || kind == "hammer") {
    const std::string col = kind == "club" ? wood : metal;
    // The club widens away from the hand, from 3.6 to 7.2 across. The other three kinds share a
    // straight shaft, and a pipe is that shaft with nothing added.
    if (kind == "club") k.Polygon({{-1.8f * s, 2 * s}, {1.8f * s, 2 * s}, {3.6f * s, -24 * s}, {-3.6f * s, -24 * s}}, col, Edge(col));
    else k.Rect(-1.5f * s, -24 * s, 1.5f * s, 3 * s, 1, col, Edge(col), 1);
    if (kind == "wrench") k.Polygon({{-5 * s, -22 * s}, {5 * s, -22 * s}, {5 * s, -28 * s}, {1.5f * s, -26 * s}, {-1.5f * s, -26 * s}, {-5 * s, -28 * s}}, col, Edge(col), 1);
    if (kind == "hammer") k.Rect(-7 * s, -27 * s, 7 * s, -20 * s, 1.5f * s, Shade(col, 0.7f), Edge(col), 1);
  } else if (kind == "harpoon") {
    k.Line({{0, 12 * s}, {0, -34 * s}}, 2.2f * s, wood);
    k.Polygon({{-3.5f * s, -32 * s}, {3.5f * s, -32 * s}, {0, -42 * s}}, metal, Edge(metal), 1);
    k.Line({{-3.5f * s, -32 * s}, {-5 * s, -28 * s}}, 1.4f * s, metal);
  } else if (kind == "anchor") {
    k.Line({{0, 4 * s}, {0, -26 * s}}, 3 * s, metal);
    // Angles 190 to 350 trace the lower half of the ellipse, which gives the upturned arms at the
    // far end of the shank.
    k.Line(Sketch::Arc(0, -20 * s, 9 * s, 8 * s, 190, 350, 10), 3 * s, metal);
    k.Ellipse(0, 5 * s, 3 * s, 3 * s, "#00000000", metal, 1.6f * s);
  } else if (kind == "medkit") {
    k.Rect(-6 * s, -12 * s, 6 * s, -2 * s, 2 * s, "#f4f4f4", Edge("#f4f4f4"));
    k.Rect(-1.2f * s, -10.5f * s, 1.2f * s, -3.5f * s, 0.5f, "#d02020");
    k.Rect(-3.5f * s, -8.2f * s, 3.5f * s, -5.8f * s, 0.5f, "#d02020");
    k.Line({{0, 0}, {0, -2 * s}}, 1.5f * s, "#606060");
  } else if (kind == "fan") {
    k.Polygon({{0, 0}, {-12 * s, -14 * s}, {-4 * s, -18 * s}, {4 * s, -18 * s}, {12 * s, -14 * s}}, c.C("accent"), Edge(c.C("accent")));
  } else if (kind == "coin") {
    k.Ellipse(0, -2 * s, 4.5f * s, 4.5f * s, "#f0c030", Edge("#f0c030"));
  } else {
    return;
  }
}

// Dog parts.
void DogBody(const Ctx& c, Sketch& k) {
  // The origin lies inside the body, 0.3 of its height above the belly. At size 1 the body spans
  // -25 to 25 across and -5.4 to 12.6 up.
  const float L = c.m.at("bodyLen"), H = c.m.at("bodyH"), s = c.s;
  const std::string fur = c.C("fur");
  k.Rect(-L / 2 - 3 * s, -H * 0.3f, L / 2 + 3 * s, H * 0.7f, H / 2, fur, Edge(fur));
  k.Ellipse(-L * 0.12f, H * 0.35f, L * 0.16f, H * 0.22f, c.C("accent"));
  // The collar colour is optional and defaults to red, while fur and accent must be in the
  // palette.
  k.Rect(L * 0.32f, H * 0.15f, L * 0.42f, H * 0.72f, 1, c.look.palette.count("collar") ? c.C("collar") : "#c02828");
}
void DogLeg(const Ctx& c, Sketch& k) {
  const float w = c.m.at("legW"), len = c.m.at("legLen");
  const std::string fur = c.C("fur");
  k.Rect(-w / 2, -len, w / 2, 3 * c.s, w / 2.2f, fur, Edge(fur));
  k.Ellipse(w * 0.25f, -len + 1.5f * c.s, w * 0.7f, 2.6f * c.s, Shade(fur, 0.7f), Edge(fur), 1);
}
// Unlike the human head, the skull dips 0.3 r below the origin and sits forward of it, so it
// overlaps the body at the neck.
void DogHead(const Ctx& c, Sketch& k) {
  const float r = c.m.at("headR"), s = c.s;
  const std::string fur = c.C("fur");
  k.Ellipse(r * 0.2f, r * 0.6f, r, r * 0.9f, fur, Edge(fur));
  k.Rect(r * 0.6f, 0, r * 1.9f, r * 0.75f, r * 0.35f, Shade(fur, 1.15f), Edge(fur));
  k.Ellipse(r * 1.85f, r * 0.6f, r * 0.25f, r * 0.2f, "#181818");
  k.Ellipse(r * 0.65f, r * 0.95f, 1.6f * s, 1.9f * s, "#181818");
  // The ear follows the skull because it hangs down over its side.
  k.Polygon({{-r * 0.3f, r * 1.35f}, {r * 0.25f, r * 1.3f}, {-r * 0.1f, r * 0.2f}, {-r * 0.55f, r * 0.45f}}, Shade(fur, 0.65f), Edge(fur), 1);
  k.Line({{r * 1.0f, r * 0.12f}, {r * 1.6f, r * 0.12f}}, 1.2f * s, Shade(fur, 0.5f));
}
void Tail(const Ctx& c, Sketch& k) {
  const float s = c.s;
  k.Line({{0, 0}, {-2 * s, 8 * s}, {0, 15 * s}}, 4 * s, c.C("fur"));
}

}  // namespace

// Returns a reference into the palette, valid only while that entry exists. Optional colours must
// be checked with palette.count first, since a missing key throws here.
const std::string& Look::Color(const std::string& key) const {
  auto it = palette.find(key);
  if (it == palette.end()) throw PackError("a character look has no colour \"" + key + "\"");
  return it->second;
}

// Any rig other than "dog" gets the human set, and the two sets have different keys. limbScale
// changes only thickness: size 2 with limbScale 1.5 gives legW 33 but legLen 94. The hip is 1 unit
// above legLen because shoes and paws reach slightly past the leg's end, so change the two
// together.
std::map<std::string, float> Look::Measures() const {
  const float s = size;
  if (rig == "dog")
    return {{"hip", 20 * s}, {"bodyLen", 44 * s}, {"bodyH", 18 * s}, {"legLen", 19 * s}, {"legW", 7.5f * s * limbScale},
            {"headR", 10 * s * headScale}};
  const float torsoH = 38 * s;
  return {{"hip", 48 * s}, {"legLen", 47 * s}, {"legW", 11 * s * limbScale}, {"torsoH", torsoH}, {"torsoW", 24 * s * torsoScale},
          {"shoulder", torsoH - 5 * s}, {"neck", torsoH}, {"armLen", 33 * s}, {"armW", 9 * s * limbScale}, {"headR", 12 * s * headScale}};
}

// Adds to the given sketch without clearing it. A misspelt part name throws, but a misspelt style
// inside the look only yields an empty drawing.
bool PartPainter::Paint(const std::string& part, const Look& look, Sketch& out) {
  Ctx c{look, look.Measures(), look.size};
  if (part == "shadow") {
    // Half the shadow's width follows the body: at size 1 a human gets 24 * 0.75 + 8 = 26 and a
    // dog 44 * 0.6 = 26.4.
    const float half = look.rig == "dog" ? c.m.at("bodyLen") * 0.6f : c.m.at("torsoW") * 0.75f + 8 * c.s;
    out.Ellipse(0, 0, half, 5 * c.s, "#00000058");
  } else if (part == "leg") Leg(c, out);
  else if (part == "arm") Arm(c, out);
  else if (part == "torso") Torso(c, out);
  else if (part == "back") Back(c, out);
  else if (part == "head") Head(c, out);
  else if (part == "hair") Hair(c, out);
  else if (part == "hat") Hat(c, out);
  else if (part == "weapon") Weapon(look.weapon, c, out);
  else if (part == "backweapon") Weapon(look.backWeapon, c, out);
  else if (part == "dogbody") DogBody(c, out);
  else if (part == "dogleg") DogLeg(c, out);
  else if (part == "doghead") DogHead(c, out);
  else if (part == "tail") Tail(c, out);
  else throw PackError("unknown character part \"" + part + "\"");
  // Reports whether the sketch holds anything at all, so the result describes this part only if
  // the caller passed an empty sketch.
  return !out.empty();
}

// A nominal size from the measures alone; hair, hats and weapons are not counted. A top hat, for
// instance, rises to 3.45 r above the neck, while the height allows 2.2 r.
void PartPainter::ContentSize(const Look& look, float& width, float& height) {
  const auto m = look.Measures();
  if (look.rig == "dog") {
    width = m.at("bodyLen") + 2 * m.at("headR");
    height = m.at("hip") + m.at("bodyH") + 1.2f * m.at("headR");
    return;
  }
  // At size 1 with all scales at 1 this gives 24 + 18 + 10 = 52 wide and 48 + 38 + 26.4 = 112.4
  // high.
  width = m.at("torsoW") + 2 * m.at("armW") + 10 * look.size;
  height = m.at("hip") + m.at("torsoH") + 2.2f * m.at("headR");
}

}  // namespace nv1::pack::anim
