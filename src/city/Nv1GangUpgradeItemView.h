#pragma once
// The identify panel of the gang screen: the identification cost (title, coin, price) over the
// identify button, shown only for an unidentified item. A panel with missing references logs
// once at Initialize and ignores every refresh.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace nv1 {
class Button;
class Image;
class Text;
}  // namespace nv1

namespace nv1::game {

class Nv1GangViewController;
class Nv1PopAnimationView;
class QxItemInfo;

class Nv1GangUpgradeItemView final : public Component {
  NV1_COMPONENT(Nv1GangUpgradeItemView)
 public:
  static constexpr float SourceTitleToCostSpacing = 4;
  static constexpr float SourceIconToValueSpacing = 4;
  static constexpr float SourceButtonBottomSpacing = 4;
  static constexpr int SourceValueFontSize = 24;
  static constexpr int SourceMinimumValueFontSize = 4;
  static constexpr float CostRootHeight = 74;

  Ref<SceneObject> costRoot;
  Ref<Text> costTitleText;
  Ref<Image> costIconImage;
  Ref<Text> costText;
  Ref<Button> identifyButton;
  Ref<Image> identifyButtonImage;
  Ref<Text> identifyButtonText;

  void Initialize(Nv1GangViewController* owner);
  // Shows the price and the button for an unidentified item with a definition, else nothing.
  void Refresh(std::shared_ptr<QxItemInfo> itemInfo);
  const std::shared_ptr<QxItemInfo>& CurrentItem() const { return currentItem; }
  void PlayIdentifyButtonAnimation();

  void Reflect(Reflector& r) override;

 protected:
  void OnDestroy() override;

 private:
  void OnIdentifyClicked();
  void Layout();

  Ref<Nv1PopAnimationView> identifyButtonPopAnimation;
  Ref<Nv1GangViewController> owner;
  std::shared_ptr<QxItemInfo> currentItem;
  bool initialized = false;
};

}  // namespace nv1::game
