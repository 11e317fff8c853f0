#include "platform/audio/AudioDecoder.h"

#include "platform/audio/WavReader.h"
#include "platform/core/Files.h"

// The browser build decodes WAV only (the game's clips), without libsndfile: WavReader.h.
namespace platform {
namespace {

constexpr size_t kMaxAudioBytes = 64u << 20;

}  // namespace

DecodeResult DecodeAudioFile(const std::string& path) {
  std::string bytes, why;
  if (!ReadRegularFile(path, kMaxAudioBytes, bytes, why)) {
    DecodeResult result;
    result.error = path + ": not a readable audio file (" + why + ")";
    return result;
  }
  return DecodeWav(bytes, path);
}

DecodeResult DecodeAudioMemory(const std::string& bytes, const std::string& name) { return DecodeWav(bytes, name); }

}  // namespace platform
