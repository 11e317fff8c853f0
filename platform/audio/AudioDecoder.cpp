#include "platform/audio/AudioDecoder.h"

#include <sndfile.h>

#include <memory>

namespace platform {
namespace {

struct SndfileCloser {
  void operator()(SNDFILE* f) const { sf_close(f); }
};

}  // namespace

DecodeResult DecodeAudioFile(const std::string& path) {
  DecodeResult result;
  SF_INFO info{};
  std::unique_ptr<SNDFILE, SndfileCloser> file(sf_open(path.c_str(), SFM_READ, &info));
  if (!file) {
    result.error = path + ": not a readable audio file (" + sf_strerror(nullptr) + ")";
    return result;
  }
  if (info.channels < 1 || info.channels > 2) {
    result.error = path + ": " + std::to_string(info.channels) + " channels; only mono and stereo are supported";
    return result;
  }
  if (info.samplerate <= 0 || info.frames < 0) {
    result.error = path + ": no sample rate or length";
    return result;
  }
  // Vorbis decodes as floats in -1..1; the normalising read scales them to the full 16-bit range.
  sf_command(file.get(), SFC_SET_SCALE_FLOAT_INT_READ, nullptr, SF_TRUE);
  result.pcm.channels = info.channels;
  result.pcm.sampleRate = info.samplerate;
  result.pcm.samples.resize(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
  sf_count_t read = sf_readf_short(file.get(), result.pcm.samples.data(), info.frames);
  if (read < 0) read = 0;
  // A truncated file keeps what could be read; its length follows the frames actually decoded.
  result.pcm.samples.resize(static_cast<size_t>(read) * static_cast<size_t>(info.channels));
  result.ok = true;
  return result;
}

}  // namespace platform
