#pragma once
#include <memory>

#include "platform/render/VolumeProfile.h"
#include "platform/scene/Component.h"

namespace platform {

class Scene;

// Applies a profile's effects to the picture. Only global volumes exist here: the enabled volume
// with the highest priority (then the first created) is the one drawn.
class PostProcessVolume : public Component {
 public:
  static constexpr const char* kTypeName = "PostProcessVolume";

  float priority = 0;  // higher wins
  float weight = 1;    // 0..1, how strongly the effects apply

  // The shared profile as given in the data ("asset:Volumes/Global"); editing it edits the asset.
  const std::shared_ptr<VolumeProfile>& SharedProfile() const { return shared_; }
  void SetSharedProfile(std::shared_ptr<VolumeProfile> profile);
  // The volume's own instance of its profile: a copy of the shared one made at first use (an empty
  // profile when there is none). Game code changes values through this, leaving the asset alone.
  VolumeProfile& Profile();
  // What the backend reads: the instance if one was made, else the shared profile; may be nullptr.
  const VolumeProfile* ActiveProfile() const;

  // The volume that applies this frame, or nullptr.
  static PostProcessVolume* Current(const Scene& scene);

  void VisitFields(FieldVisitor& v) override;

 private:
  std::shared_ptr<VolumeProfile> shared_;
  std::unique_ptr<VolumeProfile> instance_;
};

}  // namespace platform
