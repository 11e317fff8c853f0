#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/Vector2.h"
#include "platform/input/PointerHandlers.h"
#include "platform/input/RayCaster.h"
#include "platform/render/Camera.h"
#include "platform/scene/Ref.h"

namespace Morup {

// The whole screen as one touch surface. As a ray caster it answers every on-screen pointer of the
// event system's ray-cast pass with one hit `distanceFromCamera` in front of `attachedCamera`, and
// records the pointer's position there; downs and ups (its own, or forwarded by Main) set the
// records' Down state. One record per pointer id, plus the main pointer that follows whichever
// pointer acted last. Positions are screen pixels, origin bottom-left, y up; normalised values
// divide by the smaller screen side. Main thread only.
class FullScreenInputHandler : public platform::RayCaster,
                               public platform::PointerDownHandler,
                               public platform::PointerUpHandler {
 public:
  static constexpr const char* kTypeName = "FullScreenInputHandler";
  // Id of the main pointer: the smallest 32-bit signed integer.
  static constexpr int32_t MainPointerId = INT32_MIN;

  // What the rest of the game sees of a pointer.
  class IPointer {
   public:
    virtual ~IPointer() = default;
    virtual platform::Vector2 ScreenPosition() const = 0;                     // pixels
    virtual platform::Vector2 NormalizedScreenPosition() const = 0;           // read time's screen
    virtual platform::Vector2 DownScreenPosition() const = 0;                 // pixels, at the last down
    virtual platform::Vector2 DownNormalizedScreenPosition() const = 0;
    virtual platform::Vector2 DownScreenPositionDelta() const = 0;            // pixels
    virtual platform::Vector2 DownNormalizedScreenPositionDelta() const = 0;
    virtual bool Down() const = 0;
    virtual int32_t Id() const = 0;
    virtual platform::DateTime DownTime() const = 0;  // local wall-clock time of the last down
    // The current position becomes the down position; Down and DownTime stay.
    virtual void ResetDownPointer() = 0;
  };

  // The one implementation of IPointer, owned by the handler.
  class Pointer final : public IPointer {
   public:
    explicit Pointer(int32_t id) : _id(id) {}

    platform::Vector2 ScreenPosition() const override { return _screenPosition; }
    platform::Vector2 NormalizedScreenPosition() const override { return NormalizePointer(_screenPosition); }
    platform::Vector2 DownScreenPosition() const override { return _downScreenPosition; }
    platform::Vector2 DownNormalizedScreenPosition() const override { return NormalizePointer(_downScreenPosition); }
    platform::Vector2 DownScreenPositionDelta() const override { return _screenPosition - _downScreenPosition; }
    platform::Vector2 DownNormalizedScreenPositionDelta() const override {
      return NormalizedScreenPosition() - DownNormalizedScreenPosition();
    }
    bool Down() const override { return _down; }
    int32_t Id() const override { return _id; }
    platform::DateTime DownTime() const override { return _downTime; }
    void ResetDownPointer() override { _downScreenPosition = _screenPosition; }

    // Frame count at the last Update or OnDown; 0 for a new record.
    int UpdateFrame() const { return _updateFrame; }

    void Update(platform::Vector2 screenPosition, int frame);
    void OnDown(platform::Vector2 screenPosition, int frame);
    void OnUp() { _down = false; }

   private:
    platform::Vector2 _screenPosition{};
    platform::Vector2 _downScreenPosition{};
    bool _down = false;
    platform::DateTime _downTime{.year = 0, .month = 0, .day = 0};  // empty until the first down
    int32_t _id;
    int _updateFrame = 0;
  };

  // A walk over the per-id records (never the main pointer), started anew by each begin().
  class PointerSequence {
   public:
    class iterator {
     public:
      using Inner = std::map<int32_t, std::unique_ptr<Pointer>>::const_iterator;
      explicit iterator(Inner it) : _it(it) {}
      IPointer& operator*() const { return *_it->second; }
      iterator& operator++() {
        ++_it;
        return *this;
      }
      bool operator==(const iterator& o) const { return _it == o._it; }

     private:
      Inner _it;
    };
    explicit PointerSequence(FullScreenInputHandler& handler) : _handler(handler) {}
    iterator begin() const { return iterator(_handler.Pointers().begin()); }
    iterator end() const { return iterator(_handler.Pointers().end()); }

   private:
    FullScreenInputHandler& _handler;
  };

  // Editor-set fields.
  platform::Ref<platform::Camera> attachedCamera;  // required: hits are placed in front of it
  float distanceFromCamera = 1;                    // world units along the camera's forward axis
  void VisitFields(platform::FieldVisitor& v) override;

  // Never none: made at first use with Id MainPointerId.
  IPointer& MainPointer();
  // Lazy: the records are walked when iteration begins, in id order.
  PointerSequence GetPointers() { return PointerSequence(*this); }
  // The record for `id`, or nullptr; never creates one.
  IPointer* GetPointer(int32_t id);

  // Ray-cast pass for one pointer: an on-screen pointer gets one hit and its position recorded.
  void Raycast(const platform::PointerEventData& eventData, std::vector<platform::RayCastHit>& hits) override;
  platform::Camera* EventCamera() const override { return attachedCamera.Get(); }

  void OnPointerDown(const platform::PointerEventData& eventData) override;
  void OnPointerUp(const platform::PointerEventData& eventData) override;

  // Drops the records not traced in the current frame (releasing the main pointer for each).
  // Meant to run after the event system's pass of a frame.
  void ManualLateUpdate();

  // Pixels divided by the smaller side of the current screen.
  static platform::Vector2 NormalizePointer(platform::Vector2 screenPosition);

 private:
  std::map<int32_t, std::unique_ptr<Pointer>>& Pointers();
  Pointer& Main();
  Pointer& FindOrCreate(int32_t id);

  std::unique_ptr<std::map<int32_t, std::unique_ptr<Pointer>>> pointers;
  std::unique_ptr<Pointer> mainPointer;
};

}  // namespace Morup
