/*
 * Every apply call funnels into ApplyAvatarByKeyword, which walks the renderers under the root and
 * hands the matching ones to TryApplyRendererAvatar. That derives the base and target names from
 * the sprite shown now, loads the target if it differs, and then sets or clears the node's offset.
 * Because the old suffix is stripped each time, avatars can be switched repeatedly without keeping
 * the original names. The catalogue and the keys of warnings already given are shared by all
 * instances; PreloadSpriteAnchorCatalog has to succeed before avatars are applied, or anchors
 * count as zero.
 */
#include "src/anim/Nv1FlashAvatarRuntimeUtility.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/SpriteRenderer.h"
#include "src/anim/QxFlashNodeState.h"
#include "src/app/QxUtility.h"

namespace nv1::game {
namespace {

// The key sets only grow until ResetForTests, which is what limits each warning to one. A null
// catalogue means none is loaded.
struct AvatarRuntime {
  std::set<std::string, std::less<>> missingSpriteWarningKeys;
  std::set<std::string, std::less<>> avatarAnchorWarningKeys;
  std::shared_ptr<Nv1FlashSpriteAnchorCatalog> spriteAnchorCatalog;
};

AvatarRuntime& Runtime() {
  static AvatarRuntime runtime;
  return runtime;
}

const std::string kCatalogPath(Nv1FlashSpriteAnchorCatalog::RuntimeAssetPath);

// An empty keyword matches nothing here; IsRendererMatchedKeyword handles its "match everything"
// meaning before calling. The casts to unsigned char are needed because tolower is undefined for
// negative char values.
bool ContainsKeyword(std::string_view text, std::string_view keyword) {
  if (text.empty() || keyword.empty() || keyword.size() > text.size()) return false;
  for (size_t i = 0; i + keyword.size() <= text.size(); ++i) {
    size_t k = 0;
    while (k < keyword.size() && std::tolower(static_cast<unsigned char>(text[i + k])) ==
                                     std::tolower(static_cast<unsigned char>(keyword[k])))
      ++k;
    if (k == keyword.size()) return true;
  }
  return false;
}

// The length test must come first, since the unsigned subtraction below would wrap for a suffix
// longer than the text.
bool EndsWithIgnoreCase(std::string_view text, std::string_view suffix) {
  if (suffix.size() > text.size()) return false;
  for (size_t i = 0; i < suffix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[text.size() - suffix.size() + i])) !=
        std::tolower(static_cast<unsigned char>(suffix[i])))
      return false;
  return true;
}

// Case counts here, unlike in the keyword search: "char12_arm" passes for "char", while
// "character" fails because an 'a' follows the prefix.
bool IsPrefixWithDigit(std::string_view name, std::string_view prefix) {
  return name.size() > prefix.size() && name.starts_with(prefix) &&
         std::isdigit(static_cast<unsigned char>(name[prefix.size()]));
}

}  // namespace

// The body pass must run first, as its empty keyword matches every renderer and would overwrite
// the others. With body 2 and hand 5, "char12_wp" becomes "char12_wp+2" and then "char12_wp+5"; if
// the hand variant fails to load, the body's stays.
void Nv1FlashAvatarRuntimeUtility::ApplyAvatar(SceneObject* flashRoot, Nv1FlashAvatarState state) {
  if (!flashRoot) return;
  ApplyAvatarByKeyword(flashRoot, state.BodyAvatarId, "");
  ApplyAvatarByKeyword(flashRoot, state.HandAvatarId, WeaponKeyword);
  ApplyHeadAvatar(flashRoot, state.HeadAvatarId);
}

void Nv1FlashAvatarRuntimeUtility::ApplyHandAvatar(SceneObject* flashRoot, int handAvatarId) {
  ApplyAvatarByKeyword(flashRoot, handAvatarId, WeaponKeyword);
}

// A renderer matching several keywords is handled again, but the later passes find the target
// already shown and load nothing.
void Nv1FlashAvatarRuntimeUtility::ApplyHeadAvatar(SceneObject* flashRoot, int headAvatarId) {
  ApplyAvatarByKeyword(flashRoot, headAvatarId, HeadKeyword);
  ApplyAvatarByKeyword(flashRoot, headAvatarId, HatKeyword);
  ApplyAvatarByKeyword(flashRoot, headAvatarId, HairKeyword);
}

// NoOverrideAvatarId leaves the renderers untouched, whereas any other id of zero or less puts the
// base sprites back.
void Nv1FlashAvatarRuntimeUtility::ApplyAvatarByKeyword(SceneObject* flashRoot, int avatarId, std::string_view keyword) {
  if (avatarId == Nv1FlashAvatarState::NoOverrideAvatarId || !flashRoot) return;
  for (SpriteRenderer* renderer : flashRoot->GetComponentsInChildren<SpriteRenderer>(true))
    if (IsRendererMatchedKeyword(*renderer, flashRoot, keyword)) TryApplyRendererAvatar(renderer, avatarId);
}

bool Nv1FlashAvatarRuntimeUtility::IsRendererMatchedKeyword(const SpriteRenderer& renderer, const SceneObject* flashRoot,
                                                            std::string_view keyword) {
  if (keyword.empty()) return true;
  if (renderer.sprite() && ContainsKeyword(renderer.sprite()->name(), keyword)) return true;
  // The walk ends at the instance's root: a host above it named "ChatPanel" must not make
  // every sprite of the instance a "hat".
  for (const SceneObject* at = renderer.sceneObject(); at; at = at->parent()) {
    // Tested before the stop at the root, so the root's own name counts too.
    if (ContainsKeyword(at->name(), keyword)) return true;
    if (at == flashRoot) break;
  }
  return false;
}

// Only a last '+' followed by nothing but digits is cut: "char12_arm+3" gives "char12_arm", while
// "arm+" and "arm+b" come back whole.
std::string Nv1FlashAvatarRuntimeUtility::StripAvatarSuffix(std::string_view name) {
  if (name.empty()) return {};
  const size_t plus = name.rfind('+');
  if (plus == std::string_view::npos || plus + 1 >= name.size()) return std::string(name);
  for (size_t i = plus + 1; i < name.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(name[i]))) return std::string(name);
  return std::string(name.substr(0, plus));
}

// For a positive id an image extension goes too, so "char12_arm.png" with id 3 leads to
// "char12_arm+3" and not "char12_arm.png+3". For other ids the extension is part of the name to
// load and stays.
std::string Nv1FlashAvatarRuntimeUtility::NormalizeAvatarBaseSpriteName(std::string_view name, int avatarId) {
  std::string base = StripAvatarSuffix(name);
  if (avatarId > 0) {
    for (std::string_view extension : {".png", ".jpg", ".jpeg"}) {
      if (EndsWithIgnoreCase(base, extension)) {
        base.resize(base.size() - extension.size());
        break;
      }
    }
  }
  return base;
}

bool Nv1FlashAvatarRuntimeUtility::LooksLikeActorFlashSprite(std::string_view name) {
  return IsPrefixWithDigit(name, "char") || IsPrefixWithDigit(name, "foe");
}

// True means the renderer now shows the target, even if it already did. On false the sprite and
// the node's offset are unchanged.
bool Nv1FlashAvatarRuntimeUtility::TryApplyRendererAvatar(SpriteRenderer* renderer, int avatarId) {
  if (!renderer || !renderer->sprite()) return false;
  const std::string current = renderer->sprite()->name();
  const std::string base = NormalizeAvatarBaseSpriteName(current, avatarId);
  if (!LooksLikeActorFlashSprite(base)) return false;
  const std::string target = avatarId > 0 ? base + "+" + std::to_string(avatarId) : base;
  if (current != target) {
    std::shared_ptr<Sprite> sprite;
    if (!QxUtility::QxTryLoadFlashSprite(target, sprite) || !sprite) {
      WarnMissingSpriteOnce(target);
      return false;
    }
    renderer->SetSprite(std::move(sprite));
  }
  // Also runs when the sprite was already right, so a catalogue loaded since the last call takes
  // effect.
  ApplyRuntimeAvatarAnchorOffset(renderer, base, target, avatarId);
  return true;
}

void Nv1FlashAvatarRuntimeUtility::ApplyRuntimeAvatarAnchorOffset(SpriteRenderer* renderer, const std::string& base,
                                                                  const std::string& target, int avatarId) {
  QxFlashNodeState* node = renderer->GetComponent<QxFlashNodeState>();
  if (!node) {
    // Without a variant there is no offset to lose, so a missing node is silent. The instance id
    // in the key gives one warning per renderer and target.
    if (avatarId > 0)
      WarnAvatarAnchorOnce("node:" + std::to_string(renderer->GetInstanceID()) + ":" + target,
                           "Nv1 Flash avatar anchor skipped, QxFlashNodeState missing: " + target);
    return;
  }
  FlashSpriteAnchorData baseAnchor, targetAnchor;
  if (avatarId > 0 && base != target && TryGetSpriteAnchorData(target, targetAnchor) &&
      TryGetSpriteAnchorData(base, baseAnchor)) {
    // Measured from the base sprite, not from the variant shown before: anchors of 0.5 for the
    // target and 0.2 for the base give 0.3.
    node->SetRuntimeAvatarLocalOffset(targetAnchor.localM03 - baseAnchor.localM03,
                                      targetAnchor.localM13 - baseAnchor.localM13);
  } else {
    node->ClearRuntimeAvatarLocalOffset();
  }
}

// Either failure also drops a catalogue loaded earlier, so lookups then fall back to zero anchors.
bool Nv1FlashAvatarRuntimeUtility::PreloadSpriteAnchorCatalog() {
  if (!QxUtility::IsReady()) {
    WarnAvatarAnchorOnce("catalog_not_ready",
                         "Nv1 Flash avatar anchor catalog preload skipped, QxUtility is not ready: " + kCatalogPath);
    Runtime().spriteAnchorCatalog.reset();
    return false;
  }
  std::shared_ptr<Nv1FlashSpriteAnchorCatalog> catalog;
  if (QxUtility::QxTryLoadRes<Nv1FlashSpriteAnchorCatalog>(kCatalogPath, catalog) && catalog) {
    // Prepared before it is stored, so lookups never meet an unprepared catalogue from this path.
    catalog->PrepareRuntimeLookup();
    Runtime().spriteAnchorCatalog = std::move(catalog);
    return true;
  }
  WarnAvatarAnchorOnce("catalog_missing", "Nv1 Flash avatar anchor catalog missing: " + kCatalogPath);
  Runtime().spriteAnchorCatalog.reset();
  return false;
}

// False only for an empty name. Without a catalogue the result is still true with a zero anchor,
// so the swap goes on with no shift.
bool Nv1FlashAvatarRuntimeUtility::TryGetSpriteAnchorData(std::string_view spriteName, FlashSpriteAnchorData& anchorData) {
  anchorData = {};
  if (spriteName.empty()) return false;
  std::shared_ptr<Nv1FlashSpriteAnchorCatalog> catalog;
  if (TryGetLoadedSpriteAnchorCatalog(catalog)) catalog->TryGetAnchor(spriteName, anchorData.localM03, anchorData.localM13);
  return true;
}

// The caller receives shared ownership, so its catalogue outlives a later reset or reload.
bool Nv1FlashAvatarRuntimeUtility::TryGetLoadedSpriteAnchorCatalog(std::shared_ptr<Nv1FlashSpriteAnchorCatalog>& catalog) {
  catalog = Runtime().spriteAnchorCatalog;
  if (catalog) return true;
  WarnAvatarAnchorOnce("catalog_not_loaded", "Nv1 Flash avatar anchor catalog is not loaded, use zero anchor: " + kCatalogPath);
  return false;
}

void Nv1FlashAvatarRuntimeUtility::WarnAvatarAnchorOnce(const std::string& key, const std::string& message) {
  if (key.empty() || !Runtime().avatarAnchorWarningKeys.insert(key).second) return;
  Log::Warning(message);
}

// Keyed by the sprite name alone, so many renderers lacking the same variant give one line.
void Nv1FlashAvatarRuntimeUtility::WarnMissingSpriteOnce(const std::string& target) {
  if (target.empty() || !Runtime().missingSpriteWarningKeys.insert(target).second) return;
  Log::Warning("Nv1 Flash avatar sprite missing: " + target);
}

// Three decimals are always printed for a finite value, so the trimming of zeros stops at the
// point: 2.5 gives "2.5", and 10 gives "10", not "1".
std::string Nv1FlashAvatarRuntimeUtility::FormatFloatForLog(float value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.3f", double(value));
  std::string s = text;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  // A small negative such as -0.0001 prints as "-0.000" and is trimmed to "-0".
  if (s == "-0") s = "0";
  return s;
}

// Stores the catalogue as given, without calling PrepareRuntimeLookup; null unloads it.
void Nv1FlashAvatarRuntimeUtility::SetLoadedCatalogForTests(std::shared_ptr<Nv1FlashSpriteAnchorCatalog> catalog) {
  Runtime().spriteAnchorCatalog = std::move(catalog);
}

void Nv1FlashAvatarRuntimeUtility::ResetForTests() { Runtime() = AvatarRuntime(); }

}  // namespace nv1::game
