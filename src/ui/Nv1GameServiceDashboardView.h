#pragma once
// The local game service's leaderboard and achievement screen: a title, one row of text per
// entry (name and value) and a close button, on a canvas of its own above the scene's interface.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "src/ui/Nv1MenuPopup.h"

namespace nv1 {
class Text;
}

namespace nv1::game {

class Nv1GameServiceDashboardView final : public Nv1MenuPopup {
  NV1_COMPONENT(Nv1GameServiceDashboardView)
 public:
  static constexpr const char* PrefabName = "Nv1GameServiceDashboardView";

  Ref<Image> panelImage;
  Ref<Text> titleText;
  Ref<Text> namesText;
  Ref<Text> valuesText;
  Ref<Button> closeButton;
  Ref<Image> closeButtonImage;

  using Row = std::pair<std::string, std::string>;  // name, value

  // Shows the title key's text and the rows ("GAME_SERVICE_EMPTY" when there are none). False,
  // with "[Nv1GameServiceDashboardView] prefab 引用不完整。", when a reference is missing.
  bool Initialize(const std::string& titleKey, const std::vector<Row>& rows, Action ownerOnClosed = nullptr);

  // The screen from its template at the scene's top; null, with an error, when it cannot be
  // shown (nothing is left behind then).
  static Nv1GameServiceDashboardView* Show(const std::string& titleKey, const std::vector<Row>& rows);

  void Reflect(Reflector& r) override;

 private:
  void OnCloseClicked();
  void UnbindButtons() override;
  void ForgetCallbacks() override {}
  bool ReportsCloseOnDestroy() const override { return false; }
};

}  // namespace nv1::game
