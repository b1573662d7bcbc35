#pragma once
// One cell of the street map: the repository's stage, whether it can be fought, and its icon, an
// animation player with three actions ("stay" looping, "select" looping, "confirm" once), each
// from the template "mov_ui_mapicon_" + suffix + "_" + action and none when that template is
// missing. The suffix shows the stage's state: its best rank once passed ("s", "a", "b", "c";
// an arena never shows a rank), else closed "3", an end stage "4", an arena "5", any other "1".
//
// The icon is a plain object of the map, released by Dispose (or the destructor).
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "src/anim/QxActorFlashGoAction.h"

namespace nv1 {
class Transform;
}

namespace nv1::game {

class QxActorFlashGo;
class QxStage;

class QxStageInfo {
 public:
  static constexpr std::string_view ActionKeyStay = "stay";
  static constexpr std::string_view ActionKeySelect = "select";
  static constexpr std::string_view ActionKeyConfirm = "confirm";
  static constexpr float FallbackDurationSeconds = 1;
  static constexpr float MaxDurationSeconds = 10;

  explicit QxStageInfo(std::shared_ptr<QxStage> stage_);
  ~QxStageInfo();
  QxStageInfo(const QxStageInfo&) = delete;
  QxStageInfo& operator=(const QxStageInfo&) = delete;

  // The icon "stage_{id}" under the parent at the local position, scale 1, with the sorting
  // order offset; an earlier icon is released first. Loops the stay action when there is one.
  void InitIconElement(Transform* parent, Vector3 position, int sortingOrderOffset);
  std::string ResolveIconSuffix() const;
  // The action from the animation template of that name; none when it is missing.
  static QxActorFlashGoActionPtr CreateAction(std::string key, std::string_view templateName, bool loop);
  // Loops the select action (true) or the stay action (false) when it exists.
  void BeSelected(bool selected);
  // Plays the confirm action once. An icon without one has nothing to wait for: its confirm
  // counts as ended at once, so a confirmed start never waits on an action that cannot end.
  void Confirm();
  bool IsConfirmEnded() const;
  void DisposeFlashGo();
  void Dispose();

  std::shared_ptr<QxStage> stage;
  bool isOpen = false;
  std::unique_ptr<QxActorFlashGo> flashGo;
  QxActorFlashGoActionPtr stayAction;
  QxActorFlashGoActionPtr selectAction;
  QxActorFlashGoActionPtr confirmAction;
  bool isConfirming = false;
};

}  // namespace nv1::game
