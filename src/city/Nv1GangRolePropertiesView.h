#pragma once
// Four stat rows of the current hero on the gang screen: HP, attack, defence and critical
// chance, each an icon, a title image and the value, laid out from fixed top-left positions.
#include <array>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace nv1 {
class Image;
class Text;
}  // namespace nv1

namespace nv1::game {

class QxHero;

class Nv1GangRolePropertiesView final : public Component {
  NV1_COMPONENT(Nv1GangRolePropertiesView)
 public:
  static constexpr float SourceImageScale = 2;
  static constexpr float SourceIconToTitleSpacing = 1;
  static constexpr float SourceTitleToValueSpacing = 2;
  // The least gap between the left column's values and the critical row beside them.
  static constexpr float ColumnSpacing = 12;
  static constexpr std::array<Vector2, 4> SourceRowTopLeftPositions = {Vector2{10, -16}, Vector2{10, -50},
                                                                       Vector2{10, -88}, Vector2{142, -16}};
  static constexpr std::array<const char*, 4> PropertyIconSpriteNames = {"bt_att_hp", "bt_att_ap", "bt_att_dp",
                                                                         "bt_att_cri"};
  static constexpr std::array<const char*, 4> PropertyTitleSpriteNames = {"text_hp", "text_ap", "text_dp", "text_cri"};

  std::vector<Ref<Image>> propertyIconImages;
  std::vector<Ref<Image>> propertyTitleImages;
  std::vector<Ref<Text>> propertyValueTexts;

  void Refresh(const QxHero* hero);
  template <class T>
  static bool AreStaticReferencesComplete(const std::vector<Ref<T>>& references) {
    if (references.size() != SourceRowTopLeftPositions.size()) return false;
    for (const Ref<T>& reference : references)
      if (!reference) return false;
    return true;
  }

  void Reflect(Reflector& r) override;
};

}  // namespace nv1::game
