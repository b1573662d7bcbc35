#pragma once
// Avatar skins: swaps the sprites of an animation instance to the variants of an avatar state.
// A variant is the base sprite's name + "+" + the avatar id ("char12_arm+3"); only character and
// enemy sprites ("char<digit>...", "foe<digit>...") take avatars. The body id applies to every
// sprite of the instance, then the hand id to the sprites that match "wp" and the head id to
// those that match "head", "hat" and "hair" (a renderer matches by its sprite's name or the name
// of its object or an ancestor up to the instance's root, case ignored). A swapped sprite's node
// moves by the difference of the two sprites' anchors in the anchor catalogue, which start-up
// loads once. Missing variants, nodes or catalogue give one warning each per run.
#include <memory>
#include <string>
#include <string_view>

#include "src/anim/Nv1FlashAvatarState.h"
#include "src/anim/Nv1FlashSpriteAnchorCatalog.h"

namespace nv1 {
class SceneObject;
class SpriteRenderer;
}  // namespace nv1

namespace nv1::game {

class Nv1FlashAvatarRuntimeUtility {
 public:
  static constexpr std::string_view WeaponKeyword = "wp";
  static constexpr std::string_view HeadKeyword = "head";
  static constexpr std::string_view HatKeyword = "hat";
  static constexpr std::string_view HairKeyword = "hair";
  static constexpr std::string_view SpriteAnchorCatalogAssetPath = Nv1FlashSpriteAnchorCatalog::RuntimeAssetPath;

  struct FlashSpriteAnchorData {
    float localM03 = 0;
    float localM13 = 0;
  };

  static void ApplyAvatar(SceneObject* flashRoot, int skinIndex) { ApplyAvatar(flashRoot, Nv1FlashAvatarState(skinIndex, -1, -1)); }
  static void ApplyAvatar(SceneObject* flashRoot, Nv1FlashAvatarState avatarState);
  static void ApplyHandAvatar(SceneObject* flashRoot, int handAvatarId);
  static void ApplyHeadAvatar(SceneObject* flashRoot, int headAvatarId);
  static void ApplyAvatarByKeyword(SceneObject* flashRoot, int avatarId, std::string_view keyword);

  // Loads the catalogue once through the asset service (start-up, once the service is ready).
  static bool PreloadSpriteAnchorCatalog();
  static bool TryGetSpriteAnchorData(std::string_view spriteName, FlashSpriteAnchorData& anchorData);
  static bool TryGetLoadedSpriteAnchorCatalog(std::shared_ptr<Nv1FlashSpriteAnchorCatalog>& catalog);
  static void WarnAvatarAnchorOnce(const std::string& warningKey, const std::string& warningMessage);
  static void WarnMissingSpriteOnce(const std::string& targetSpriteName);
  static std::string FormatFloatForLog(float value);

  // Pieces of the rule, for callers and tests.
  static bool IsRendererMatchedKeyword(const SpriteRenderer& renderer, const SceneObject* flashRoot, std::string_view keyword);
  static bool TryApplyRendererAvatar(SpriteRenderer* renderer, int avatarId);
  static std::string StripAvatarSuffix(std::string_view name);
  static std::string NormalizeAvatarBaseSpriteName(std::string_view name, int avatarId);
  static bool LooksLikeActorFlashSprite(std::string_view name);

  // Tests: set or forget the loaded catalogue and the once-only warnings.
  static void SetLoadedCatalogForTests(std::shared_ptr<Nv1FlashSpriteAnchorCatalog> catalog);
  static void ResetForTests();

 private:
  static void ApplyRuntimeAvatarAnchorOffset(SpriteRenderer* renderer, const std::string& baseSpriteName,
                                             const std::string& targetSpriteName, int avatarId);
};

}  // namespace nv1::game
