#pragma once
#include <string>

#include "platform/audio/AudioDecoder.h"

namespace platform {

// A RIFF WAVE file's samples, as libsndfile's sf_readf_short gives them, without libsndfile: the
// browser build's decoder (the game's clips are 16-bit PCM WAV; a wasm libsndfile carried every
// other codec as dead weight in the download). Takes integer PCM of 8 (unsigned), 16, 24 and 32
// bits, and 32-bit float (±1.0 → ±32767, rounded to nearest), plain or WAVE_FORMAT_EXTENSIBLE,
// mono or stereo. A data chunk cut short keeps its whole frames. `name` names the file in errors.
DecodeResult DecodeWav(const std::string& bytes, const std::string& name);

}  // namespace platform
