/*
 * Drives the enemy's ragdoll with made-up pointer moves. ManualFixedUpdate runs the current action
 * on its timers and raises _isWaiting when the time is up; CoState sees the flag, draws the next
 * action and lowers it. The flag does not hold back the ticks, so a tick that comes before the
 * draw begins the same action anew.
 */
#include "Assets/Scripts/Enemy.h"

#include "platform/assets/FieldVisitor.h"
#include "platform/core/Random.h"
#include "platform/core/Vector2.h"

using platform::Vector2;

namespace {
constexpr Vector2 Up{0, 1};
constexpr Vector2 Down{0, -1};
constexpr Vector2 Right{1, 0};
constexpr Vector2 Left{-1, 0};
}  // namespace

void Enemy::VisitFields(platform::FieldVisitor& v) {
  v("skinColor", skinColor);
  constexpr float MaxSeconds = 3600;
  v("idleDuration", idleDuration, 0.0f, MaxSeconds);
  v("swingUpSpeed", swingUpSpeed);
  v("swingUpDuration", swingUpDuration, 0.0f, MaxSeconds);
  v("swingDownSpeed", swingDownSpeed);
  v("swingDownDuration", swingDownDuration, 0.0f, MaxSeconds);
  v("defendSpeed", defendSpeed);
  v("defendDuration", defendDuration, 0.0f, MaxSeconds);
}

void Enemy::ManualStart(Ragdoll* ragdoll, const Ragdoll::Setting& ragdollSetting, Katana* katana, Player* player) {
  _ragdoll = ragdoll;
  _player = player;
  ragdoll->ManualStart(ragdollSetting, katana, skinColor);
  // Read after the ragdoll has started, so the guard height is that of the started body.
  _initialIKPositionY = ragdoll->IKTarget()->LocalPosition().y;
  StartRoutine(CoState());
}

platform::Routine Enemy::CoState() {
  for (;;) {
    // False on the first pass, so the opening Idle runs its full time before anything is drawn.
    if (_isWaiting) {
      // The upper bound is exclusive: 1 is Attack, 2 is Defend, and Idle does not come back. The
      // enum's values must keep this order.
      _currentState = static_cast<State>(platform::Random::Range(1, 3));
      _isWaiting = false;
    }
    co_await platform::Until([this] { return _isWaiting; });
  }
}

void Enemy::ManualFixedUpdate(float deltaTime) {
  platform::Transform& grip = *_ragdoll->IKTarget();
  switch (_currentState) {
    case State::Idle:
      if (_idleTimer < idleDuration) {
        _idleTimer += deltaTime;
      } else {
        _idleTimer = 0;
        _isWaiting = true;
      }
      break;
    case State::Attack:
      if (_swingUpTimer < swingUpDuration) {
        _ragdoll->Swing(true, Up * (swingUpSpeed * deltaTime), deltaTime);
        _swingUpTimer += deltaTime;
      } else if (_swingDownTimer < swingDownDuration) {
        // Chosen anew each tick to pull the grip towards and across the middle: at x = 0.3 the
        // move points along (-1.2, -1), and once x is 0 or less it turns to (1.2, -1).
        const Vector2 side = grip.LocalPosition().x > 0 ? Left : Right;
        _ragdoll->Swing(true, (Down + side * 1.2f) * (swingDownSpeed * deltaTime), deltaTime);
        _swingDownTimer += deltaTime;
      } else {
        _swingUpTimer = 0;
        _swingDownTimer = 0;
        _isWaiting = true;
      }
      break;
    case State::Defend:
      if (_defendTimer < defendDuration) {
        // The timer is zero only on the action's first tick, so the side is drawn once and then
        // held.
        if (_defendTimer <= 0) _isRightDefend = platform::Random::Value() < 0.5f;
        const Vector2 dir = _isRightDefend ? Right : Left;
        // Steers back towards the guard height: down from above it, up from at or below it.
        const Vector2 vert = grip.LocalPosition().y > _initialIKPositionY ? Down : Up;
        _ragdoll->Swing(true, vert + dir * (defendSpeed * deltaTime), deltaTime);
        _defendTimer += deltaTime;
      } else {
        _defendTimer = 0;
        _isWaiting = true;
      }
      break;
  }
  // Runs in every state, Idle included, and after the swing.
  _ragdoll->ManualFixedUpdate(deltaTime);
}
