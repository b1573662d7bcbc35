#pragma once
// The stage tips under the street map (the interface template "Nv1StageTipsView"): the focused
// stage's name with, once it has a record, " - Record " and its rank (an arena: " - Progress "
// and the best share of its enemies beaten, in bold), and its details below. Initialized with no
// stage it shows nothing.
//
// The template must keep the layout of its 565 x 145 panel (ValidateStaticViewContract: the
// first failing group logs its message with the view as context); a view that fails it stays
// empty.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace nv1 {
class Text;
}

namespace nv1::game {

class QxStage;

class Nv1StageTipsViewController final : public Component {
  NV1_COMPONENT(Nv1StageTipsViewController)
 public:
  static constexpr float SourceBackgroundWidth = 565;
  static constexpr float SourceBackgroundHeight = 145;
  static constexpr float SourceDetailsWidth = 524;
  static constexpr float SourceDetailsHeight = 116;
  static constexpr float SourceTitleHeight = 38;
  static constexpr float SourceSecondTitleHeight = 28;
  static constexpr float SourceDetailsTextWidth = 460;
  static constexpr float SourceDetailsTextHeight = 76;

  Ref<SceneObject> titleRowRoot;
  Ref<Text> titleText;
  Ref<Text> secondTitleText;
  Ref<Text> resultText;
  Ref<Text> detailsText;

  void Reflect(Reflector& r) override;

  void Initialize(const QxStage* stage);
  bool ValidateStaticViewContract();
  // "S", "A", "B" or "C" for ranks 0 to 3; empty for anything else.
  static std::string GetBattleResultLabel(int rank);
};

}  // namespace nv1::game
