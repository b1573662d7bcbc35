#pragma once
// The talent screen's details panel: a tip while no point is selected, else the tapped point's
// skill (name, description, cost) or stat bonus (icon, title, "+value", cost), popped each time a
// point is shown. In Arabic its texts are right-aligned and its rows run right to left.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace nv1 {
class HorizontalLayoutGroup;
class Image;
class Text;
}  // namespace nv1

namespace nv1::game {

class Nv1PopAnimationView;
class TalentPoint;

class Nv1TalentDetailsView final : public Component {
  NV1_COMPONENT(Nv1TalentDetailsView)
 public:
  // Set in the template.
  Ref<SceneObject> initialRoot;
  Ref<Text> initialText;
  Ref<SceneObject> skillRoot;
  Ref<Text> skillNameText;
  Ref<Text> skillDescriptionText;
  Ref<Text> skillCostLabelText;
  Ref<Text> skillCostValueText;
  Ref<SceneObject> propertyRoot;
  Ref<Image> propertyIconImage;
  Ref<Image> propertyTitleImage;
  Ref<Text> propertyValueText;
  Ref<Text> propertyCostLabelText;
  Ref<Text> propertyCostValueText;

  // False, logging why, without the pop animation on the panel, a reference or the four row
  // layouts (on the parents of the skill name, the skill cost label, the stat value and the stat
  // cost label).
  bool Initialize();
  bool IsInitialized() const { return isInitialized; }
  void ShowInitialTip(const std::string& message);
  void ShowTalent(const std::shared_ptr<TalentPoint>& point);

  void Reflect(Reflector& r) override;

 private:
  void ApplyLanguageLayout();
  void ShowOnly(SceneObject* root);

  Ref<Nv1PopAnimationView> detailsPopAnimation;
  Ref<HorizontalLayoutGroup> skillHeaderLayout;
  Ref<HorizontalLayoutGroup> skillCostLayout;
  Ref<HorizontalLayoutGroup> propertyRowLayout;
  Ref<HorizontalLayoutGroup> propertyCostLayout;
  bool usesArabicLayout = false;
  bool isInitialized = false;
};

}  // namespace nv1::game
