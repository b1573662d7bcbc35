#pragma once
// The first stage's script: a queue of commands the battle screen steps once per frame
// (GameViewController::DoTutorialLogic). The command at the head runs DoIt every frame until it is
// finished; then it leaves the queue, so at most one command finishes per frame.
//
// Commands that wait (a move, an order, hit points, a skill) test their condition on every run,
// the first included; a pointer command waits for a tap anywhere; every other command finishes on
// its first run. Pointers are Nv1PointerTipsView widgets on the display's canvas, held weakly: the
// screen's clean-up destroys them whatever the command is doing.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "src/data/DIR.h"

namespace nv1::game {

class GameViewController;
class Nv1PointerTipsView;
class QxChar;
class QxEnemy;
class QxHero;

enum class TUTORIAL_COMMAND_RESULT { TUTORIAL_COMMAND_RESULT_NONE = 0, TUTORIAL_COMMAND_RESULT_DONE = 1 };

class TutorialCommand : public std::enable_shared_from_this<TutorialCommand> {
 public:
  // The tap pointer's sprite and the drag pointer's.
  static constexpr const char* TapPointerSprite = "icon_point_2";
  static constexpr const char* DragPointerSprite = "icon_point_1";

  virtual ~TutorialCommand() = default;

  TUTORIAL_COMMAND_RESULT result = TUTORIAL_COMMAND_RESULT::TUTORIAL_COMMAND_RESULT_NONE;
  int executeCount = 0;  // 1 once the command has run
  int lastSafeAreaLayoutRevision = -1;

  virtual void DoIt(GameViewController& controller) { (void)controller; }

  bool IsFinish() const { return result == TUTORIAL_COMMAND_RESULT::TUTORIAL_COMMAND_RESULT_DONE; }
  void Finish() { result = TUTORIAL_COMMAND_RESULT::TUTORIAL_COMMAND_RESULT_DONE; }
  // True once per change of the notch's horizontal lay-out since the last call.
  bool ConsumeSafeAreaLayoutChange();
  // The display point half a tap pointer above the character's head.
  static Vector2 GetPointerPosAboveChar(const GameViewController& controller, const QxChar& character);

 protected:
  // True on the first run only, which it records.
  bool FirstRun();
  // A tap action that finishes this command while it still exists.
  std::function<void()> FinishOnTap();
};

class TutorialCommand_NewHeroAppear final : public TutorialCommand {
 public:
  TutorialCommand_NewHeroAppear(std::shared_ptr<QxHero> hero, Vector2 pos) : newHero(std::move(hero)), initPos(pos) {}
  void DoIt(GameViewController& controller) override;
  std::shared_ptr<QxHero> newHero;
  Vector2 initPos;
};

class TutorialCommand_NewEnemyAppear final : public TutorialCommand {
 public:
  TutorialCommand_NewEnemyAppear(std::shared_ptr<QxEnemy> enemy, Vector2 pos)
      : newEnemy(std::move(enemy)), initPos(pos) {}
  void DoIt(GameViewController& controller) override;
  std::shared_ptr<QxEnemy> newEnemy;
  Vector2 initPos;
};

class TutorialCommand_MoveTo final : public TutorialCommand {
 public:
  TutorialCommand_MoveTo(std::shared_ptr<QxChar> who, Vector2 pos) : actor(std::move(who)), targetPos(pos) {}
  void DoIt(GameViewController& controller) override;
  std::shared_ptr<QxChar> actor;
  Vector2 targetPos;
};

class TutorialCommand_ShowPointerTips final : public TutorialCommand {
 public:
  // Above a character, following it when the notch lay-out changes.
  TutorialCommand_ShowPointerTips(std::string text, std::shared_ptr<QxChar> target, DIR direction)
      : tips(std::move(text)), targetChar(std::move(target)), dir(direction) {}
  // At a fixed display point.
  TutorialCommand_ShowPointerTips(std::string text, Vector2 designPos, DIR direction)
      : tips(std::move(text)), pos(designPos), dir(direction) {}
  void DoIt(GameViewController& controller) override;
  std::string tips;
  std::shared_ptr<QxChar> targetChar;
  Vector2 pos;
  DIR dir = DIR::DIR_DOWN;
  Ref<Nv1PointerTipsView> pointerTipsView;
};

class TutorialCommand_StopWorld final : public TutorialCommand {
 public:
  void DoIt(GameViewController& controller) override;
};

class TutorialCommand_ResumeWorld final : public TutorialCommand {
 public:
  void DoIt(GameViewController& controller) override;
};

class TutorialCommand_StagePass final : public TutorialCommand {
 public:
  void DoIt(GameViewController& controller) override;
};

// The whole controlLimit mask (-1: no touch order at all, 2: no moves).
class TutorialCommand_SetControlLimit final : public TutorialCommand {
 public:
  explicit TutorialCommand_SetControlLimit(int bits) : controlLimitBit(bits) {}
  void DoIt(GameViewController& controller) override;
  int controlLimitBit;
};

class TutorialCommand_NoControlLimit final : public TutorialCommand {
 public:
  void DoIt(GameViewController& controller) override;
};

// A drag pointer from the actor to the target until the actor has an attack goal (a heal goal).
class TutorialCommand_WaitForAtk final : public TutorialCommand {
 public:
  TutorialCommand_WaitForAtk(std::shared_ptr<QxChar> who, std::string text, std::shared_ptr<QxChar> onto)
      : actor(std::move(who)), tips(std::move(text)), target(std::move(onto)) {}
  void DoIt(GameViewController& controller) override;
  std::shared_ptr<QxChar> actor;
  std::string tips;
  std::shared_ptr<QxChar> target;
  Ref<Nv1PointerTipsView> pointerTipsView;
};

class TutorialCommand_WaitForHeal final : public TutorialCommand {
 public:
  TutorialCommand_WaitForHeal(std::shared_ptr<QxChar> who, std::string text, std::shared_ptr<QxChar> onto)
      : actor(std::move(who)), tips(std::move(text)), target(std::move(onto)) {}
  void DoIt(GameViewController& controller) override;
  std::shared_ptr<QxChar> actor;
  std::string tips;
  std::shared_ptr<QxChar> target;
  Ref<Nv1PointerTipsView> pointerTipsView;
};

// Hit points as a fraction 0..1 of the maximum: at most (below) or at least (above) the value.
class TutorialCommand_WaitForHpBelow final : public TutorialCommand {
 public:
  TutorialCommand_WaitForHpBelow(std::shared_ptr<QxChar> who, float fraction)
      : actor(std::move(who)), hpPercent(fraction) {}
  void DoIt(GameViewController& controller) override;
  std::shared_ptr<QxChar> actor;
  float hpPercent;
};

class TutorialCommand_WaitForHpAbove final : public TutorialCommand {
 public:
  TutorialCommand_WaitForHpAbove(std::shared_ptr<QxChar> who, float fraction)
      : actor(std::move(who)), hpPercent(fraction) {}
  void DoIt(GameViewController& controller) override;
  std::shared_ptr<QxChar> actor;
  float hpPercent;
};

class TutorialCommand_HideSkillButton final : public TutorialCommand {
 public:
  void DoIt(GameViewController& controller) override;
};

class TutorialCommand_ChangeFocusHero final : public TutorialCommand {
 public:
  explicit TutorialCommand_ChangeFocusHero(std::shared_ptr<QxHero> focus) : hero(std::move(focus)) {}
  void DoIt(GameViewController& controller) override;
  std::shared_ptr<QxHero> hero;
};

// A pointer at the skill buttons until the actor's skill was accepted: its skill action, or the
// rush a close-combat skill runs first (which turns into the skill action only in a world step,
// and the world is stopped here).
class TutorialCommand_WaitForUseSkill final : public TutorialCommand {
 public:
  TutorialCommand_WaitForUseSkill(std::shared_ptr<QxChar> who, std::string text)
      : actor(std::move(who)), tips(std::move(text)) {}
  void DoIt(GameViewController& controller) override;
  // The skill step's rule, also checked on the content by nv1-pack.
  static bool IsSkillAccepted(const QxChar& actor);
  std::shared_ptr<QxChar> actor;
  std::string tips;
  Ref<Nv1PointerTipsView> tipsView;
};

class TutorialCommand_Attack final : public TutorialCommand {
 public:
  TutorialCommand_Attack(std::shared_ptr<QxChar> attacker, std::shared_ptr<QxChar> target)
      : actor1(std::move(attacker)), actor2(std::move(target)) {}
  void DoIt(GameViewController& controller) override;
  std::shared_ptr<QxChar> actor1;
  std::shared_ptr<QxChar> actor2;
};

class TutorialCommand_StopAttack final : public TutorialCommand {
 public:
  explicit TutorialCommand_StopAttack(std::shared_ptr<QxChar> who) : actor(std::move(who)) {}
  void DoIt(GameViewController& controller) override;
  std::shared_ptr<QxChar> actor;
};

}  // namespace nv1::game
