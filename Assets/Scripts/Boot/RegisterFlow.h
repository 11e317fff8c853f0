#pragma once

// Registers the game-flow components by class name (Main, Level, PlayerSpawn, Scenery, VirtualCamera,
// VirtualCameraManager, AlphaChangerByCamera, FullScreenInputHandler, LevelComplete) and the
// LevelTable data asset. Idempotent.
void RegisterFlowComponents();
