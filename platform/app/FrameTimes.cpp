/*
 * Collects frame times in a plain tail and seals it into a compactly coded block each time it
 * reaches kBlockFrames. Every sealed block therefore holds exactly that many frames, which lets a
 * read find its block by division and its place by remainder. Prefix and comparison decode through
 * that same read.
 */
#include "platform/app/FrameTimes.h"

#include <algorithm>
#include <cstring>

namespace platform {
namespace {

// A double's bits and back (memcpy: the browser build's library has no std::bit_cast).
uint64_t Bits(double d) {
  uint64_t u = 0;
  std::memcpy(&u, &d, sizeof u);
  return u;
}
double FromBits(uint64_t u) {
  double d = 0;
  std::memcpy(&d, &u, sizeof d);
  return d;
}

}  // namespace

FrameTimes::FrameTimes(std::initializer_list<double> seconds) {
  for (double s : seconds) push_back(s);
}

void FrameTimes::push_back(double seconds) {
  if (tail_.capacity() < kBlockFrames) tail_.reserve(kBlockFrames);
  tail_.push_back(seconds);
  if (tail_.size() == kBlockFrames) Seal();
}

void FrameTimes::clear() {
  blocks_ = {};
  tail_ = {};
}

void FrameTimes::Seal() {
  // Distinct by bits, so -0 and 0 (equal as numbers) each come back as they went in.
  std::vector<uint64_t> bits(tail_.size());
  std::transform(tail_.begin(), tail_.end(), bits.begin(), Bits);
  std::vector<uint64_t> table = bits;
  // Codes are positions in this sorted table, and the binary search below depends on the order.
  std::sort(table.begin(), table.end());
  table.erase(std::unique(table.begin(), table.end()), table.end());

  Block b;
  const size_t n = tail_.size(), distinct = table.size();
  // With 4096 frames, two-byte codes win only below 3072 distinct values: 3072 * 8 + 8192 is
  // already the plain 32768 bytes.
  if (distinct == 1)
    b.width = 0;
  else if (distinct <= 256)
    b.width = 1;
  else if (distinct * sizeof(double) + 2 * n < n * sizeof(double))
    b.width = 2;
  if (b.width == Block::kPlain) {
    b.values = std::move(tail_);
  } else {
    b.values.reserve(distinct);
    for (uint64_t u : table) b.values.push_back(FromBits(u));
    b.codes.reserve(n * b.width);
    for (size_t i = 0; b.width > 0 && i < n; ++i) {
      const auto code = static_cast<uint16_t>(std::lower_bound(table.begin(), table.end(), bits[i]) - table.begin());
      b.codes.push_back(static_cast<uint8_t>(code));
      // Low byte first, as operator[] reads it: code 300 is stored as 44, 1 and read back as 44 |
      // 1 << 8.
      if (b.width == 2) b.codes.push_back(static_cast<uint8_t>(code >> 8));
    }
  }
  blocks_.push_back(std::move(b));
  // A plain block has moved the tail's contents away, so the tail is reset to a known empty state
  // before size() counts it again.
  tail_ = {};
}

double FrameTimes::operator[](size_t frame) const {
  const size_t block = frame / kBlockFrames, i = frame % kBlockFrames;
  if (block == blocks_.size()) return tail_[i];
  const Block& b = blocks_[block];
  switch (b.width) {
    case 0: return b.values[0];
    case 1: return b.values[b.codes[i]];
    case 2: return b.values[b.codes[2 * i] | size_t{b.codes[2 * i + 1]} << 8];
    default: return b.values[i];
  }
}

FrameTimes FrameTimes::Prefix(size_t frames) const {
  FrameTimes out;
  frames = std::min(frames, size());
  const size_t whole = frames / kBlockFrames;
  out.blocks_.reserve(whole);
  for (size_t b = 0; b < whole; ++b) out.blocks_.push_back(blocks_[b]);
  // The remainder is too short to seal: for 5000 frames, block 0 is copied whole and 904 values
  // are decoded into the tail.
  for (size_t f = whole * kBlockFrames; f < frames; ++f) out.push_back((*this)[f]);
  return out;
}

size_t FrameTimes::StoredBytes() const {
  size_t bytes = blocks_.capacity() * sizeof(Block) + tail_.capacity() * sizeof(double);
  for (const Block& b : blocks_) bytes += b.values.capacity() * sizeof(double) + b.codes.capacity();
  return bytes;
}

bool operator==(const FrameTimes& a, const FrameTimes& b) {
  if (a.size() != b.size()) return false;
  // Compares numbers, not bits: 0 equals -0, and a NaN makes even identical lists unequal.
  for (size_t i = 0; i < a.size(); ++i)
    if (!(a[i] == b[i])) return false;
  return true;
}

}  // namespace platform
