/*
 * Turns an encoded sound, given as a path or as bytes in memory, into interleaved 16-bit samples
 * through libsndfile. Both entry points only open a handle and hand it to one shared Decode, which
 * owns it from then on, checks the header fields and reads the frames in one call. Failures come
 * back as text in the result, with ok left false.
 */
#include "platform/audio/AudioDecoder.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace platform {
namespace {

struct SndfileCloser {
  void operator()(SNDFILE* f) const { sf_close(f); }
};
using SndfilePtr = std::unique_ptr<SNDFILE, SndfileCloser>;

// A read-only libsndfile view of bytes in memory.
struct MemoryFile {
  // Borrowed, not copied: the string must outlive any handle that reads through this view.
  const std::string* bytes;
  sf_count_t position = 0;

  static sf_count_t Length(void* user) { return static_cast<sf_count_t>(Self(user).bytes->size()); }
  static sf_count_t Seek(sf_count_t offset, int whence, void* user) {
    MemoryFile& m = Self(user);
    const sf_count_t size = Length(user);
    sf_count_t base = whence == SEEK_CUR ? m.position : whence == SEEK_END ? size : 0;
    // Out-of-range seeks land on the nearest end, so position stays within 0..size and the
    // subtraction in Read can't go negative.
    m.position = std::clamp<sf_count_t>(base + offset, 0, size);
    return m.position;
  }
  static sf_count_t Read(void* out, sf_count_t count, void* user) {
    MemoryFile& m = Self(user);
    const sf_count_t n = std::clamp<sf_count_t>(Length(user) - m.position, 0, count);
    std::memcpy(out, m.bytes->data() + m.position, static_cast<size_t>(n));
    m.position += n;
    return n;
  }
  static sf_count_t Write(const void*, sf_count_t, void*) { return 0; }
  static sf_count_t Tell(void* user) { return Self(user).position; }
  static MemoryFile& Self(void* user) { return *static_cast<MemoryFile*>(user); }
};

DecodeResult Decode(SndfilePtr file, const SF_INFO& info, const std::string& name) {
  DecodeResult result;
  if (!file) {
    // With no handle to ask, sf_strerror(nullptr) reports the error of the last failed open.
    result.error = name + ": not a readable audio file (" + sf_strerror(nullptr) + ")";
    return result;
  }
  if (info.channels < 1 || info.channels > 2) {
    result.error = name + ": " + std::to_string(info.channels) + " channels; only mono and stereo are supported";
    return result;
  }
  if (info.samplerate <= 0 || info.frames < 0) {
    result.error = name + ": no sample rate or length";
    return result;
  }
  // libsndfile converts Vorbis' floats (and float WAVs) to 16 bits at their level: ±1.0 → ±32767.
  result.pcm.channels = info.channels;
  result.pcm.sampleRate = info.samplerate;
  result.pcm.samples.resize(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
  // Counts are in frames, while the buffer holds frames × channels values: 3 stereo frames fill 6.
  sf_count_t read = sf_readf_short(file.get(), result.pcm.samples.data(), info.frames);
  if (read < 0) read = 0;
  // A truncated file keeps what could be read; its length follows the frames actually decoded.
  result.pcm.samples.resize(static_cast<size_t>(read) * static_cast<size_t>(info.channels));
  result.ok = true;
  return result;
}

}  // namespace

DecodeResult DecodeAudioFile(const std::string& path) {
  SF_INFO info{};
  SndfilePtr file(sf_open(path.c_str(), SFM_READ, &info));
  return Decode(std::move(file), info, path);
}

DecodeResult DecodeAudioMemory(const std::string& bytes, const std::string& name) {
  SF_VIRTUAL_IO io{&MemoryFile::Length, &MemoryFile::Seek, &MemoryFile::Read, &MemoryFile::Write, &MemoryFile::Tell};
  // Has to stay alive for as long as the handle is open, because libsndfile keeps its address and
  // calls back into it for its reads and seeks.
  MemoryFile memory{&bytes};
  SF_INFO info{};
  SndfilePtr file(sf_open_virtual(&io, SFM_READ, &info, &memory));
  return Decode(std::move(file), info, name);
}

}  // namespace platform
