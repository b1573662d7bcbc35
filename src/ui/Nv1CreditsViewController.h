#pragma once
// The credits popup: the game's name, who made it, five title rows each over its names (joined by
// " / "), a close button and a contact button. Close closes silently; contact plays "sound_901".
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "src/ui/Nv1MenuPopup.h"

namespace nv1 {
class Text;
}

namespace nv1::game {

class Nv1CreditsViewController final : public Nv1MenuPopup {
  NV1_COMPONENT(Nv1CreditsViewController)
 public:
  Ref<Button> closeButton;
  Ref<Image> closeButtonImage;
  Ref<Button> mailUsButton;
  Ref<Image> mailUsButtonImage;
  Ref<Text> mailUsButtonText;
  Ref<Text> gameNameText;
  Ref<Text> developedByText;
  Ref<Text> weChatText;
  Ref<Text> gameDesignTitleText;
  Ref<Text> gameDesignNamesText;
  Ref<Text> artTitleText;
  Ref<Text> artNamesText;
  Ref<Text> engineeringTitleText;
  Ref<Text> engineeringNamesText;
  Ref<Text> musicTitleText;
  Ref<Text> musicNamesText;
  Ref<Text> specialThanksTitleText;
  Ref<Text> specialThanksNamesText;

  // The name keys of each row (content/README.md, "Credits"), and the special thanks' names that
  // are the same in every language.
  static const std::vector<std::string_view>& GameDesignNameKeys();
  static const std::vector<std::string_view>& ArtNameKeys();
  static const std::vector<std::string_view>& EngineeringNameKeys();
  static const std::vector<std::string_view>& MusicNameKeys();
  static const std::vector<std::string_view>& SpecialThanksNameKeys();
  static const std::vector<std::string_view>& SpecialThanksFixedNames();

  // False, with "[Nv1CreditsViewController] prefab 静态引用不完整。", when a reference is missing.
  bool Initialize(Action ownerOnClosed, Action ownerOnMailUsRequested);

  void Reflect(Reflector& r) override;

 private:
  void OnCloseClicked();
  void OnMailUsClicked();
  void UnbindButtons() override;
  void ForgetCallbacks() override { onMailUsRequested = nullptr; }
  bool ReportsCloseOnDestroy() const override { return true; }

  Action onMailUsRequested;
};

}  // namespace nv1::game
