// Where the converted animations lie in the package: one template per animation and one image
// per drawn part, the images grouped in folders by the character, enemy or kind they belong to.
#include "engine/render/SpriteAssetTraits.h"
#include "src/app/QxUtility.h"

namespace nv1::game {
namespace {

bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

// Folds only the letters A to Z, so the result does not depend on the locale. A text shorter than
// the prefix never matches.
bool StartsWithIgnoringAsciiCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (lower(text[i]) != lower(prefix[i])) return false;
  }
  return true;
}

}  // namespace

std::string QxUtility::QxBuildFlashGoPrefabPath(std::string_view flashName) {
  return std::string(FlashGoAssetDirectory) + "/" + std::string(flashName) + ".prefab";
}

std::shared_ptr<Template> QxUtility::QxLoadFlashGoPrefab(std::string_view flashName) {
  return QxLoadRes<Template>(QxBuildFlashGoPrefabPath(flashName));
}

// The group becomes the folder while the file keeps the full name: "eff_char3_fire" gives
// char3/eff_char3_fire.png under the sprite directory.
std::string QxUtility::QxBuildFlashSpritePath(std::string_view spriteName) {
  return std::string(FlashSpriteAssetDirectory) + "/" + ResolveFlashSpriteGroup(spriteName) + "/" +
         std::string(spriteName) + ".png";
}

// The order of the tests decides the folder, so reordering them changes paths: "mov_foe12_run"
// goes to "foe12", not "mov_common". "eff_" and "mov_" must match in lower case, while "ui_"
// matches in any case.
std::string QxUtility::ResolveFlashSpriteGroup(std::string_view spriteName) {
  std::string group;
  // The character rule comes first: "eff_char3_fire" is drawn for character 3.
  if (TryExtractIdGroup(spriteName, "char", group)) return group;
  if (TryExtractIdGroup(spriteName, "foe", group)) return group;
  if (spriteName.starts_with("eff_")) return "eff";
  if (spriteName.starts_with("mov_")) return "mov_common";
  if (StartsWithIgnoringAsciiCase(spriteName, "ui_")) return "ui";
  return "misc";
}

// Takes the first occurrence of the prefix that is directly followed by a digit, anywhere in the
// name. In "charge_char12_hit" the match at 0 is followed by "g" and is passed over; the one at 7
// gives "char12". Leading zeros are kept, so "foe007" and "foe7" are different groups. On failure
// the group name is left empty.
bool QxUtility::TryExtractIdGroup(std::string_view spriteName, std::string_view prefix, std::string& groupName) {
  groupName.clear();
  // An empty prefix would match at every position and turn the first bare digits into a group.
  if (prefix.empty()) return false;
  for (size_t at = spriteName.find(prefix); at != std::string_view::npos; at = spriteName.find(prefix, at + 1)) {
    const size_t digitsBegin = at + prefix.size();
    size_t digitsEnd = digitsBegin;
    while (digitsEnd < spriteName.size() && IsDecimalDigit(spriteName[digitsEnd])) ++digitsEnd;
    if (digitsEnd > digitsBegin) {
      groupName = std::string(prefix) + std::string(spriteName.substr(digitsBegin, digitsEnd - digitsBegin));
      return true;
    }
  }
  return false;
}

// A miss is returned as false without a log entry here, and an empty name fails before any path is
// built.
bool QxUtility::QxTryLoadFlashSprite(std::string_view spriteName, std::shared_ptr<Sprite>& sprite) {
  sprite.reset();
  if (spriteName.empty()) return false;
  return QxTryLoadRes<Sprite>(QxBuildFlashSpritePath(spriteName), sprite);
}

}  // namespace nv1::game
