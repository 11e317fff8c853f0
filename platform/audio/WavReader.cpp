/*
 * Decodes a RIFF WAVE file held in memory into interleaved 16-bit samples. DecodeWav walks the
 * chunks, noting the format and where the data lies, and converts sample by sample once the header
 * values have been checked. A problem found on the way leaves through refuse, with a reason and ok
 * still false.
 */
#include "platform/audio/WavReader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace platform {
namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

// Little-endian whatever the host: bytes 44 AC 00 00 give 44100. The top byte is widened first,
// because shifting it as an int could reach the sign bit.
uint32_t U32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t U16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// One sample at `p` of `bits` (float when `isFloat`) → 16 bits, as libsndfile converts them.
int16_t Sample(const unsigned char* p, int bits, bool isFloat) {
  if (isFloat) {
    float f;
    std::memcpy(&f, p, sizeof f);
    // Clamped before the cast, since 16 bits couldn't hold more: 1.5 becomes 32767, while -1.0
    // gives -32767.
    const float scaled = std::clamp(f * 32767.0f, -32768.0f, 32767.0f);
    return static_cast<int16_t>(std::lrintf(scaled));
  }
  switch (bits) {
    // 8-bit WAV is unsigned around 128: 0 becomes -32768, 128 becomes 0 and 255 becomes 32512.
    case 8: return static_cast<int16_t>((p[0] - 0x80) * 256);
    case 16: return static_cast<int16_t>(U16(p));
    case 24: return static_cast<int16_t>(U16(p + 1));  // the upper 16 bits
    default: return static_cast<int16_t>(U16(p + 2));  // 32
  }
}

}  // namespace

DecodeResult DecodeWav(const std::string& bytes, const std::string& name) {
  DecodeResult result;
  auto refuse = [&](const std::string& why) {
    result.error = name + ": " + why;
    return result;
  };
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t size = bytes.size();
  if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
    return refuse("not a readable audio file (not a RIFF WAVE file)");
  uint16_t format = 0, channels = 0, bits = 0, blockAlign = 0;
  uint32_t rate = 0;
  bool haveFormat = false;
  const unsigned char* samples = nullptr;
  size_t sampleBytes = 0;
  for (size_t at = 12; at + 8 <= size;) {
    const uint32_t chunk = U32(data + at + 4);
    const unsigned char* body = data + at + 8;
    // Limited to the bytes left, so a chunk size that claims too much can't lead reads past the
    // end. The loop condition keeps this subtraction from wrapping.
    const size_t available = std::min<size_t>(chunk, size - at - 8);
    if (std::memcmp(data + at, "fmt ", 4) == 0) {
      if (available < 16) return refuse("not a readable audio file (a format chunk of " + std::to_string(chunk) + " bytes)");
      format = U16(body);
      channels = U16(body + 2);
      rate = U32(body + 4);
      blockAlign = U16(body + 12);
      bits = U16(body + 14);
      if (format == kFormatExtensible) {
        if (available < 40) return refuse("not a readable audio file (an extensible format chunk of " + std::to_string(chunk) + " bytes)");
        format = U16(body + 24);  // the sub-format GUID begins with the plain format code
      }
      haveFormat = true;
    } else if (std::memcmp(data + at, "data", 4) == 0) {
      samples = body;
      sampleBytes = available;  // a file cut short keeps what is there
      // The walk ends here, so a format chunk has to come before the data to be seen.
      break;
    }
    if (chunk >= size - at - 8) break;  // the last chunk (also one claiming more than there is)
    // A 5-byte chunk moves on by 14: 8 of header, 5 of body and 1 of padding.
    at += 8 + static_cast<size_t>(chunk) + (chunk & 1u);  // chunks are padded to even sizes
  }
  if (!haveFormat || !samples) return refuse("not a readable audio file (no format or data chunk)");
  const bool isFloat = format == kFormatFloat;
  if (!(format == kFormatPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32)) && !(isFloat && bits == 32))
    return refuse("not a readable audio file (WAV format " + std::to_string(format) + " with " + std::to_string(bits) +
                  " bits per sample is not read here)");
  if (channels < 1 || channels > 2)
    return refuse(std::to_string(channels) + " channels; only mono and stereo are supported");
  if (rate == 0) return refuse("no sample rate or length");
  const size_t sampleSize = bits / 8u;
  // Bits and channels were checked above, so this is at least 1 and can be divided by; 24-bit
  // stereo gives 6.
  const size_t frameSize = sampleSize * channels;
  if (blockAlign != frameSize) return refuse("not a readable audio file (frames of " + std::to_string(blockAlign) + " bytes)");
  // Whole frames only: 10 bytes of 16-bit stereo give 2 frames, and the last 2 bytes are dropped.
  const size_t frames = sampleBytes / frameSize;
  result.pcm.channels = channels;
  result.pcm.sampleRate = static_cast<int>(rate);
  result.pcm.samples.resize(frames * channels);
  for (size_t i = 0; i < result.pcm.samples.size(); ++i)
    result.pcm.samples[i] = Sample(samples + i * sampleSize, bits, isFloat);
  result.ok = true;
  return result;
}

}  // namespace platform
