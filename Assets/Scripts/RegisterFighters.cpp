/*
 * Enters the fighters' component types in the platform's component registry, each under the name
 * its own class declares.
 */
#include "Assets/Scripts/RegisterFighters.h"

#include "Assets/Scripts/Enemy.h"
#include "Assets/Scripts/Ground.h"
#include "Assets/Scripts/Katana.h"
#include "Assets/Scripts/MeshCreator/CylinderCreator.h"
#include "Assets/Scripts/MeshCreator/MeshCreator.h"
#include "Assets/Scripts/Player.h"
#include "Assets/Scripts/Ragdoll.h"
#include "Assets/Scripts/RagdollPart.h"
#include "Assets/Scripts/TwoBoneIK.h"
#include "Assets/Scripts/VolumeManager.h"
#include "platform/assets/ComponentRegistry.h"

// Taking the name from kTypeName keeps each string in one place, so renaming it in the class needs
// no edit here. A component added to this list needs its header included above; VolumeController
// has none of its own because VolumeManager.h declares it.
void RegisterFighterComponents() {
  using platform::ComponentRegistry;
  ComponentRegistry::Register<MeshCreator::MeshCreator>(MeshCreator::MeshCreator::kTypeName);
  ComponentRegistry::Register<MeshCreator::CylinderCreator>(MeshCreator::CylinderCreator::kTypeName);
  ComponentRegistry::Register<Ground>(Ground::kTypeName);
  ComponentRegistry::Register<RagdollPart>(RagdollPart::kTypeName);
  ComponentRegistry::Register<TwoBoneIK>(TwoBoneIK::kTypeName);
  ComponentRegistry::Register<Ragdoll>(Ragdoll::kTypeName);
  ComponentRegistry::Register<Katana>(Katana::kTypeName);
  ComponentRegistry::Register<Player>(Player::kTypeName);
  ComponentRegistry::Register<Enemy>(Enemy::kTypeName);
  ComponentRegistry::Register<VolumeManager>(VolumeManager::kTypeName);
  ComponentRegistry::Register<VolumeController>(VolumeController::kTypeName);
}
