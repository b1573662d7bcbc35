#pragma once
// Which interface images exist per language, and which of them a language must ship itself.
// Every language folder holds the colour images and the grey button forms below; Brazilian
// Portuguese, Indonesian and Arabic hold a few more. For the languages that must ship their own
// resources ("ES", "PT", "ID", "AR") the English image may not stand in for one of their images:
// the image loader asks RequiresExactLocalizedUiSprite before it falls back. Names compare
// exactly (case-sensitive).
#include <string>
#include <string_view>
#include <vector>

namespace nv1::game {

class Nv1LocalizedImageContract {
 public:
  using NameList = std::vector<std::string>;

  static const NameList& LocalizedColorUiSpriteNames();
  // The grey forms of buttons.
  static const NameList& LocalizedDerivedGrayUiSpriteNames();
  static const NameList& BrazilianPortugueseAdditionalColorUiSpriteNames();
  static const NameList& IndonesianAdditionalColorUiSpriteNames();
  static const NameList& ArabicAdditionalColorUiSpriteNames();
  // Text images inside animations (see Nv1LocalizedFlashSpriteUtility).
  static const NameList& LocalizedFlashTextSpriteNames();

  // The extras of "PT", "ID" or "AR"; empty for every other code.
  static const NameList& GetAdditionalColorUiSpriteNames(std::string_view code);
  // False for an empty name; for "ES", "PT", "ID" and "AR" whether the name is in that language's
  // exact set (the colour and grey names, plus the language's extras); false for other codes.
  static bool RequiresExactLocalizedUiSprite(std::string_view code, std::string_view spriteName);
};

}  // namespace nv1::game
