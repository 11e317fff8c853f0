#pragma once

// Registers the game-flow components by class name (Main, Level, PlayerSpawn, Scenery, VirtualCamera,
// VirtualCameraManager, AlphaChangerByCamera, FullScreenInputHandler, LevelComplete) and the
// LevelTable data asset. Idempotent.
void RegisterFlowComponents();

// Every component and asset type the game's scene uses: the platform's (render, physics, input,
// audio) and the game's (sound, analytics, fighters, flow). Idempotent; the boot and tests share it.
void RegisterAllComponents();
