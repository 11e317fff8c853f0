#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <vector>

namespace platform {

// The unscaled seconds of each frame of a windowed run (a record's "frameTimes"), kept exactly,
// bit for bit, in little memory: a replay hands each frame the very seconds it had, and a record
// at the size cap may list 33 million frames ("0," is two bytes of text, a double eight).
//
// Frames are kept in blocks of kBlockFrames. A full block is stored by how many distinct values it
// holds: one value for the whole block (a run of equal frames: 8 bytes in all), a table of up to
// 256 values and a byte per frame, a table of up to 4096 values and two bytes per frame, or, when
// that is no smaller, the plain doubles. A display's frames repeat a few values, so a long real run
// takes about a byte per frame; no block is larger than its plain doubles, and one that takes more
// than 1.5 bytes a frame holds hundreds of distinct values, each written out in the text at least
// once. The last, unfinished block is plain doubles. Reading a frame is constant time.
class FrameTimes {
 public:
  static constexpr size_t kBlockFrames = 4096;

  FrameTimes() = default;
  FrameTimes(std::initializer_list<double> seconds);

  void push_back(double seconds);
  void clear();
  size_t size() const { return blocks_.size() * kBlockFrames + tail_.size(); }
  bool empty() const { return size() == 0; }
  double operator[](size_t frame) const;  // frame < size()
  // The first `frames` frames (all of them when there are fewer).
  FrameTimes Prefix(size_t frames) const;
  // Heap bytes held for the frames (the block tables and codes, the unfinished block).
  size_t StoredBytes() const;

  // Equal when they hold the same number of frames, each comparing equal (as for a vector).
  friend bool operator==(const FrameTimes& a, const FrameTimes& b);

  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = double;
    using difference_type = std::ptrdiff_t;
    using pointer = const double*;
    using reference = double;
    const_iterator() = default;
    const_iterator(const FrameTimes* times, size_t frame) : times_(times), frame_(frame) {}
    double operator*() const { return (*times_)[frame_]; }
    const_iterator& operator++() {
      ++frame_;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator before = *this;
      ++frame_;
      return before;
    }
    friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.frame_ == b.frame_; }

   private:
    const FrameTimes* times_ = nullptr;
    size_t frame_ = 0;
  };
  using iterator = const_iterator;
  using value_type = double;
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size()}; }

 private:
  struct Block {
    // Codes per frame: 0 (every frame is values[0]), 1 or 2 bytes indexing `values`, or kPlain
    // (`values` holds every frame and `codes` is empty).
    static constexpr uint8_t kPlain = 8;
    uint8_t width = kPlain;
    std::vector<double> values;
    std::vector<uint8_t> codes;
  };
  void Seal();  // the full tail becomes a block

  std::vector<Block> blocks_;  // full blocks, in frame order
  std::vector<double> tail_;   // the frames after them, fewer than kBlockFrames
};

}  // namespace platform
