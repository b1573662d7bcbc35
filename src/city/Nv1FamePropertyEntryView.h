#pragma once
// One bonus of a fame title's row: the stat's title image ("text_hp", "text_ap", ...) and its
// value, "+ 30" for an amount and "+ 5%" for a percent. A bonus type without a title image
// (cooldown, all) keeps the template's picture.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "src/data/HERO_PRO_TYPE.h"

namespace nv1 {
class Image;
class Text;
}  // namespace nv1

namespace nv1::game {

struct QxAchievementBufferEntry;

class Nv1FamePropertyEntryView final : public Component {
  NV1_COMPONENT(Nv1FamePropertyEntryView)
 public:
  Ref<Image> propertyImage;
  Ref<Text> valueText;

  // Null logs and shows nothing new; false for a null entry or a missing reference.
  bool Initialize(const QxAchievementBufferEntry* entry);

  // The title image of a bonus type; empty for a type that has none.
  static std::string ResolvePropertySpriteName(HERO_PRO_TYPE type);
  static std::string FormatValue(const QxAchievementBufferEntry& entry);

  void Reflect(Reflector& r) override;
};

}  // namespace nv1::game
