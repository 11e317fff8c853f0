#pragma once

// Registers the game-flow components by class name (Main, Level, PlayerSpawn, Scenery, VirtualCamera,
// VirtualCameraManager, AlphaChangerByCamera, FullScreenInputHandler, LevelComplete) and the
// LevelTable data asset. Idempotent.
void RegisterFlowComponents();

// The game's own component and asset types: sound, analytics, fighters, flow. The platform's
// (render, physics, input, audio) are platform::RegisterPlatformServices()'s. Idempotent; the
// run and tests share it.
void RegisterGameComponents();
