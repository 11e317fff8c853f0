/*
 * Supplies a loader in two stages: decode turns file bytes into PCM samples, and finish wraps them
 * in a clip.
 */
#include "platform/audio/AudioAssets.h"

#include "platform/assets/AssetDatabase.h"
#include "platform/assets/AssetError.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDecoder.h"

namespace platform {

void RegisterAudioAssets() {
  AssetLoader loader;
  loader.extensions = {".wav", ".ogg"};
  loader.decode = [](const AssetFile& file) -> std::any {
    DecodeResult r = DecodeAudioMemory(file.bytes, file.name);
    if (!r.ok) throw AssetError("", "not a decodable WAV or OGG file");
    return std::make_shared<PcmData>(std::move(r.pcm));
  };
  loader.finish = [](std::any& decoded, const AssetFile&) -> std::shared_ptr<Asset> {
    auto pcm = std::any_cast<std::shared_ptr<PcmData>>(decoded);
    // Moves the samples out of the shared decode result, which is spent afterwards, so each
    // decoded value can be finished only once.
    auto clip = std::make_shared<AudioClip>(std::move(*pcm));
    clip->Buffer();  // main thread: hand the samples to OpenAL now
    return clip;
  };
  AssetDatabase::RegisterType<AudioClip>(std::move(loader));
}

}  // namespace platform
