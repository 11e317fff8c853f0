/*
 * Turns the event system's passes into pointer records that the game can poll. A ray cast or a
 * press stamps both the pointer's own record and the main one with the current frame, and presses
 * and releases set the held state on both. ManualLateUpdate compares the stamps with the frame
 * count and drops the records that were not touched, so it has to run after the frame's ray casts,
 * or pointers still on screen would be lost.
 */
#include "HyperCasual/CpiTest/Scripts/FullScreenInputHandler.h"

#include <algorithm>

#include "platform/assets/FieldVisitor.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/scene/SceneObject.h"

namespace Morup {

using platform::Vector2;

void FullScreenInputHandler::Pointer::Update(Vector2 screenPosition, int frame) {
  // Leaves the down position alone, so the deltas grow as a held pointer moves.
  _screenPosition = screenPosition;
  _updateFrame = frame;
}

void FullScreenInputHandler::Pointer::OnDown(Vector2 screenPosition, int frame) {
  // The stamp carries a record made by a press alone, without a ray cast, through this frame's
  // ManualLateUpdate.
  _updateFrame = frame;
  _down = true;
  _downTime = platform::Clock::Now();
  _screenPosition = screenPosition;
  _downScreenPosition = screenPosition;
}

void FullScreenInputHandler::VisitFields(platform::FieldVisitor& v) {
  v("attachedCamera", attachedCamera);
  v("distanceFromCamera", distanceFromCamera);
}

std::map<int32_t, std::unique_ptr<FullScreenInputHandler::Pointer>>& FullScreenInputHandler::Pointers() {
  if (!pointers) pointers = std::make_unique<std::map<int32_t, std::unique_ptr<Pointer>>>();
  return *pointers;
}

FullScreenInputHandler::Pointer& FullScreenInputHandler::Main() {
  if (!mainPointer) mainPointer = std::make_unique<Pointer>(MainPointerId);
  return *mainPointer;
}

FullScreenInputHandler::IPointer& FullScreenInputHandler::MainPointer() { return Main(); }

FullScreenInputHandler::Pointer& FullScreenInputHandler::FindOrCreate(int32_t id) {
  auto& map = Pointers();
  auto it = map.find(id);
  if (it == map.end()) it = map.emplace(id, std::make_unique<Pointer>(id)).first;
  return *it->second;
}

// The result points into the map's record and dangles once ManualLateUpdate drops that id.
FullScreenInputHandler::IPointer* FullScreenInputHandler::GetPointer(int32_t id) {
  auto& map = Pointers();
  auto it = map.find(id);
  return it == map.end() ? nullptr : it->second.get();
}

void FullScreenInputHandler::Raycast(const platform::PointerEventData& eventData,
                                     std::vector<platform::RayCastHit>& hits) {
  const Vector2 p = eventData.position;
  // Written so that a NaN component fails the test.
  const bool onScreen = p.x >= 0 && p.x < static_cast<float>(platform::Screen::width()) && p.y >= 0 &&
                        p.y < static_cast<float>(platform::Screen::height());
  // An off-screen pointer adds no hit and gets no stamp here, so unless it is pressed in this
  // frame its record goes at the next ManualLateUpdate.
  if (!onScreen) return;

  const platform::Transform& cam = attachedCamera->transform();
  const platform::Vector3 forward = cam.Forward();
  platform::RayCastHit hit;
  hit.object = &object();
  hit.rayCaster = this;
  hit.distance = distanceFromCamera;
  hit.index = static_cast<float>(hits.size());
  hit.worldPosition = cam.Position() + forward * distanceFromCamera;
  hit.worldNormal = -forward;
  hit.screenPosition = p;
  hit.displayIndex = 0;
  hits.push_back(hit);

  const int frame = platform::Time::frameCount();
  Main().Update(p, frame);
  FindOrCreate(eventData.pointerId).Update(p, frame);
}

void FullScreenInputHandler::OnPointerDown(const platform::PointerEventData& eventData) {
  Pointer& record = FindOrCreate(eventData.pointerId);
  const int frame = platform::Time::frameCount();
  record.OnDown(eventData.position, frame);
  Main().OnDown(eventData.position, frame);
}

void FullScreenInputHandler::OnPointerUp(const platform::PointerEventData& eventData) {
  FindOrCreate(eventData.pointerId).OnUp();
  Main().OnUp();
}

void FullScreenInputHandler::ManualLateUpdate() {
  auto& map = Pointers();
  Pointer& main = Main();
  const int frame = platform::Time::frameCount();
  // Ids are gathered first because erasing inside the range-for would invalidate its iterator. In
  // frame 42 a record stamped 41 goes and one stamped 42 stays.
  std::vector<int32_t> stale;
  for (const auto& [id, record] : map)
    if (record->UpdateFrame() < frame) stale.push_back(id);
  for (int32_t id : stale) {
    map.erase(id);
    main.OnUp();
  }
}

Vector2 FullScreenInputHandler::NormalizePointer(Vector2 screenPosition) {
  // On a 1080 x 2400 screen, pixel (540, 1200) becomes about (0.5, 1.11): both axes share one
  // scale, so the longer one runs past 1.
  const float side = static_cast<float>(std::min(platform::Screen::height(), platform::Screen::width()));
  return {screenPosition.x / side, screenPosition.y / side};
}

}  // namespace Morup
