#pragma once
#include "Assets/Scripts/Katana.h"
#include "Assets/Scripts/Player.h"
#include "Assets/Scripts/Ragdoll.h"
#include "platform/core/Color.h"
#include "platform/scene/Component.h"
#include "platform/scene/Routine.h"

// The opposing fighter: a synthetic held pointer chosen by a timed state machine. It idles once,
// then alternates at random between an attack (raise, then cut down and across) and a defence
// (hold the grip at guard height while shifting it to one side). The routine CoState picks the
// next action after the frame tick; ManualFixedUpdate does the per-tick work.
class Enemy : public platform::Component {
 public:
  static constexpr const char* kTypeName = "Enemy";
  enum class State { Idle = 0, Attack = 1, Defend = 2 };

  void VisitFields(platform::FieldVisitor& v) override;

  // Takes over and starts the fighter, records the guard height, starts CoState. `player` may be
  // none; nothing reads it.
  void ManualStart(Ragdoll* ragdoll, const Ragdoll::Setting& ragdollSetting, Katana* katana, Player* player);
  // The current action's swing, then the body update.
  void ManualFixedUpdate(float deltaTime);

  bool IsDead() const { return _ragdoll->IsDead(); }
  State CurrentState() const { return _currentState; }
  bool IsWaiting() const { return _isWaiting; }

  platform::Color skinColor{1, 1, 1, 1};  // group "Appearance"
  float idleDuration = 1;        // s
  float swingUpSpeed = 1;        // scale of the raising pointer
  float swingUpDuration = 0.5f;  // s
  float swingDownSpeed = 1;      // scale of the cutting pointer
  float swingDownDuration = 0.5f;  // s
  float defendSpeed = 1;         // scale of the defence's sideways pointer
  float defendDuration = 1;      // s

 private:
  platform::Routine CoState();

  platform::Ref<Ragdoll> _ragdoll;
  State _currentState = State::Idle;
  bool _isWaiting = false;
  float _idleTimer = 0;
  float _swingUpTimer = 0;
  float _swingDownTimer = 0;
  bool _isRightDefend = false;
  float _defendTimer = 0;
  platform::Ref<Player> _player;
  float _initialIKPositionY = 0;
};
