/*
 * Chooses the volume that applies and the profile it offers. Profile() copies the shared profile
 * on first use, and ActiveProfile() then prefers that copy.
 */
#include "platform/render/PostProcessVolume.h"

#include "platform/assets/FieldVisitor.h"
#include "platform/scene/Scene.h"

namespace platform {

void PostProcessVolume::SetSharedProfile(std::shared_ptr<VolumeProfile> profile) {
  shared_ = std::move(profile);
  // Otherwise the old instance would go on hiding the new profile. References obtained from
  // Profile() earlier are invalid after this.
  instance_.reset();
}

VolumeProfile& PostProcessVolume::Profile() {
  if (!instance_) instance_ = shared_ ? std::make_unique<VolumeProfile>(*shared_) : std::make_unique<VolumeProfile>();
  return *instance_;
}

const VolumeProfile* PostProcessVolume::ActiveProfile() const { return instance_ ? instance_.get() : shared_.get(); }

PostProcessVolume* PostProcessVolume::Current(const Scene& scene) {
  PostProcessVolume* best = nullptr;
  scene.ForEachObjectOfType<PostProcessVolume>([&best](PostProcessVolume& v) {
    // Strictly greater, so on equal priorities the volume visited first stays.
    if (v.Enabled() && (!best || v.priority > best->priority)) best = &v;
  });
  return best;
}

void PostProcessVolume::VisitFields(FieldVisitor& v) {
  v("priority", priority);
  v("weight", weight);
  v("profile", shared_);
}

}  // namespace platform
