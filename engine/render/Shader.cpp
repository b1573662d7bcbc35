/*
 * Keeps two process-wide tables: the built-in shader objects by name, and property names interned
 * to small integers. Both are function-local statics built on first use, so a caller running
 * during static initialisation still finds them ready. An id depends on the order in which names
 * are first asked for, so it holds for one run only.
 */
#include "engine/render/Shader.h"

#include <map>
#include <set>
#include <vector>

namespace nv1 {
namespace {

struct Builtins {
  std::map<std::string, std::shared_ptr<Shader>, std::less<>> byName;
  std::set<std::string, std::less<>> hidden;
  Builtins() {
    auto add = [&](const char* name, ShaderKind kind) { byName[name] = std::make_shared<Shader>(name, kind); };
    add(Shader::kSpritesDefault, ShaderKind::SpritesDefault);
    add(Shader::kUIDefault, ShaderKind::SpritesDefault);
    add(Shader::kFlashSprite, ShaderKind::FlashSprite);
    add(Shader::kPremultipliedRawImage, ShaderKind::PremultipliedRawImage);
    add(Shader::kUIGrey, ShaderKind::UIGrey);
    add(Shader::kHpBarClip, ShaderKind::HpBarClip);
  }
};

Builtins& TheBuiltins() {
  static Builtins builtins;
  return builtins;
}

struct PropertyNames {
  std::map<std::string, int, std::less<>> ids;
  // The empty string fills slot 0, so the first name interned gets id 1.
  std::vector<std::string> names{""};
};

PropertyNames& ThePropertyNames() {
  static PropertyNames names;
  return names;
}

}  // namespace

std::shared_ptr<Shader> Shader::Find(std::string_view name) {
  Builtins& b = TheBuiltins();
  // Checked first because hiding leaves the shader in byName; pointers handed out earlier keep
  // working.
  if (b.hidden.count(name)) return nullptr;
  auto it = b.byName.find(name);
  return it == b.byName.end() ? nullptr : it->second;
}

void Shader::HideForTests(std::string_view name) { TheBuiltins().hidden.emplace(name); }
void Shader::ResetForTests() { TheBuiltins().hidden.clear(); }

int Shader::PropertyToID(std::string_view name) {
  PropertyNames& p = ThePropertyNames();
  auto it = p.ids.find(name);
  if (it != p.ids.end()) return it->second;
  // The id is the index the name is about to take, so it is read before emplace_back.
  int id = int(p.names.size());
  p.names.emplace_back(name);
  p.ids.emplace(std::string(name), id);
  return id;
}

std::string Shader::IDToName(int id) {
  PropertyNames& p = ThePropertyNames();
  // An id of 0, below 0 or not yet handed out gives an empty string.
  return id > 0 && size_t(id) < p.names.size() ? p.names[size_t(id)] : std::string();
}

int ShaderIds::AffineM00() { static int id = Shader::PropertyToID("_AffineM00"); return id; }
int ShaderIds::AffineM01() { static int id = Shader::PropertyToID("_AffineM01"); return id; }
int ShaderIds::AffineM03() { static int id = Shader::PropertyToID("_AffineM03"); return id; }
int ShaderIds::AffineM10() { static int id = Shader::PropertyToID("_AffineM10"); return id; }
int ShaderIds::AffineM11() { static int id = Shader::PropertyToID("_AffineM11"); return id; }
int ShaderIds::AffineM13() { static int id = Shader::PropertyToID("_AffineM13"); return id; }
int ShaderIds::ColorMul() { static int id = Shader::PropertyToID("_ColorMul"); return id; }
int ShaderIds::ColorOffset() { static int id = Shader::PropertyToID("_ColorOffset"); return id; }
int ShaderIds::ClipRightLocalX() { static int id = Shader::PropertyToID("_ClipRightLocalX"); return id; }
int ShaderIds::Color() { static int id = Shader::PropertyToID("_Color"); return id; }

// An unset matrix is thus the identity with no shift: M00 and M11 give 1, M01 and M03 give 0.
float ShaderIds::DefaultFloat(int id) { return id == AffineM00() || id == AffineM11() ? 1.0f : 0.0f; }

Vector4 ShaderIds::DefaultVector(int id) {
  return id == Color() || id == ColorMul() ? Vector4{1, 1, 1, 1} : Vector4{};
}

}  // namespace nv1
