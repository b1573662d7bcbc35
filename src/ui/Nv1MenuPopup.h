#pragma once
// What the city's small popups share: they close at most once. Closing marks the popup closed,
// clears its callbacks, invokes the owner's closed callback, destroys the popup's object and only
// then runs the callback of the button that was pressed. A popup destroyed any other way unbinds
// its buttons and forgets its callbacks; those that report every end (rate, social, credits) also
// tell the owner then, once.
//
// Initialize of every popup returns whether the template holds its references; the owner treats
// a popup whose Initialize failed as absent and destroys it.
#include <functional>
#include <string>

#include "engine/core/Component.h"

namespace nv1 {
class Button;
class Image;
}  // namespace nv1

namespace nv1::game {

class Nv1MenuPopup : public Component {
 public:
  using Action = std::function<void()>;

  bool isCloseNotified() const { return isCloseNotified_; }

 protected:
  // Stores the owner's closed callback and clears the close mark.
  void BeginInitialize(Action ownerOnClosed);
  // Closes once; `chosen` runs after the popup is gone.
  void Close(Action chosen = nullptr);
  // A button that closes: nothing once closed, else "sound_901" (when asked) and Close.
  void ClosePressed(bool sound, Action chosen = nullptr);
  void OnDestroy() override;

  // The popup's own buttons and callbacks, dropped when it closes or is destroyed.
  virtual void UnbindButtons() = 0;
  virtual void ForgetCallbacks() = 0;
  // Whether a destruction without a close still reports to the owner.
  virtual bool ReportsCloseOnDestroy() const = 0;

  // The interface image of that name on the image, when it loads.
  static void TrySetSprite(Image* image, std::string_view name);
  static void PlayButtonSound();

 private:
  Action onClosed_;
  bool isCloseNotified_ = false;
};

}  // namespace nv1::game
