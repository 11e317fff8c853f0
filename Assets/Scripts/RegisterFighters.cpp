#include "RegisterFighters.h"

#include "Enemy.h"
#include "Ground.h"
#include "Katana.h"
#include "MeshCreator/CylinderCreator.h"
#include "MeshCreator/MeshCreator.h"
#include "Player.h"
#include "Ragdoll.h"
#include "RagdollPart.h"
#include "TwoBoneIK.h"
#include "VolumeManager.h"
#include "platform/assets/ComponentRegistry.h"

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
