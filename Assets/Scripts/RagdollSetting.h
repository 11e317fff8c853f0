#pragma once
#include <memory>

#include "platform/assets/FieldVisitor.h"
#include "platform/render/Material.h"

// The look of one kind of fighter, held by the level table and handed to Ragdoll::ManualStart
// (known there as Ragdoll::Setting). Both materials are shared assets; nobody edits them.
struct RagdollSetting {
  std::shared_ptr<platform::Material> skinMaterial;  // every segment's material at start
  std::shared_ptr<platform::Material> deadMaterial;  // every segment's material once the fighter died

  const std::shared_ptr<platform::Material>& SkinMaterial() const { return skinMaterial; }
  const std::shared_ptr<platform::Material>& DeadMaterial() const { return deadMaterial; }

  void VisitFields(platform::FieldVisitor& v) {
    v("skinMaterial", skinMaterial);
    v("deadMaterial", deadMaterial);
  }
};
