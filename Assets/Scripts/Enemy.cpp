#include "Enemy.h"

#include "platform/assets/FieldVisitor.h"
#include "platform/core/Random.h"
#include "platform/core/Vector2.h"

using platform::Vector2;

namespace {
constexpr Vector2 kUp{0, 1};
constexpr Vector2 kDown{0, -1};
constexpr Vector2 kRight{1, 0};
constexpr Vector2 kLeft{-1, 0};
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
  _initialIKPositionY = ragdoll->IKTarget()->LocalPosition().y;
  StartRoutine(CoState());
}

platform::Routine Enemy::CoState() {
  for (;;) {
    if (_isWaiting) {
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
        _ragdoll->Swing(true, kUp * (swingUpSpeed * deltaTime), deltaTime);
        _swingUpTimer += deltaTime;
      } else if (_swingDownTimer < swingDownDuration) {
        const Vector2 side = grip.LocalPosition().x > 0 ? kLeft : kRight;
        _ragdoll->Swing(true, (kDown + side * 1.2f) * (swingDownSpeed * deltaTime), deltaTime);
        _swingDownTimer += deltaTime;
      } else {
        _swingUpTimer = 0;
        _swingDownTimer = 0;
        _isWaiting = true;
      }
      break;
    case State::Defend:
      if (_defendTimer < defendDuration) {
        if (_defendTimer <= 0) _isRightDefend = platform::Random::Value() < 0.5f;
        const Vector2 dir = _isRightDefend ? kRight : kLeft;
        const Vector2 vert = grip.LocalPosition().y > _initialIKPositionY ? kDown : kUp;
        _ragdoll->Swing(true, vert + dir * (defendSpeed * deltaTime), deltaTime);
        _defendTimer += deltaTime;
      } else {
        _defendTimer = 0;
        _isWaiting = true;
      }
      break;
  }
  _ragdoll->ManualFixedUpdate(deltaTime);
}
