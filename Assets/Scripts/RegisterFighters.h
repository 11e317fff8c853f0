#pragma once

// Registers every component of the fighters library by its class name (Ragdoll, RagdollPart,
// TwoBoneIK, Katana, Player, Enemy, MeshCreator, CylinderCreator, Ground, VolumeManager,
// VolumeController).
void RegisterFighterComponents();
