#pragma once

// Registers the sound components ("SoundManager", "SoundPlayer") and the AudioClip asset type.
void RegisterSoundComponents();
