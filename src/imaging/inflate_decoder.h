#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

#include "imaging/huffman_table.h"

namespace wl::imaging {

// The fixed code's two tables, kept by the parser between calls; Built
// belongs to one call, so each call builds them at its first fixed block.
struct FixedHuffmanCache {
  HuffmanTable literalLength;
  HuffmanTable distance;
};

// Outcome of one inflation; only Ok is success.
enum class InflateStatus : int {
  Ok = 0,
  StoredOverrun = -1,  // stored block past the input or the output; block type 3
  StoredLength = -2,   // NLEN is not the complement of LEN
  BadCodes = 9,        // a block's codes cannot be built
  InputOverrun = 10,   // a header or extra-bit read past the end of the input
  OutputOverrun = 11,  // a write at or beyond the expected size
  DistanceTooFar = 12, // a match reaching before the start of the output
};

// One call's decoder: a zlib stream (its two header bytes skipped unread, no
// Adler-32 check) inflated into output, which it writes only below its size.
// Missing bits at the end of the input read as 0 while a code is looked up;
// any other read past the end fails.
class InflateDecoder {
 public:
  InflateDecoder(std::span<std::uint8_t> output, std::span<const std::uint8_t> input, bool variant64,
                 FixedHuffmanCache& fixed);
  InflateStatus Run();
  std::size_t OutputPosition() const { return outPos_; }

 private:
  std::uint64_t BitPosition() const { return (inPos_ + phantomBytes_) * 8 - static_cast<std::uint64_t>(count_); }
  void Load(int n);
  void NeedBits(int n);
  bool GetBits(int n, std::uint32_t& value);
  void DropBits(int n) {
    buffer_ >>= n;
    count_ -= n;
  }
  std::uint32_t Lookup(const HuffmanTable& table) const {
    return table.entries[buffer_ & ((std::uint64_t{1} << table.bits) - 1)];
  }
  void RefillFast();

  InflateStatus StoredBlock();
  InflateStatus FixedCodes();
  InflateStatus DynamicCodes();
  InflateStatus HuffmanBlock();
  InflateStatus FastSymbols(bool& endOfBlock);
  InflateStatus SlowSymbol(bool& endOfBlock);
  InflateStatus CopyMatch(std::uint32_t length, std::uint32_t distance);

  std::span<std::uint8_t> out_;
  std::size_t outPos_ = 0;
  const std::uint8_t* in_;
  std::size_t inLen_;
  std::size_t inPos_ = 2;
  std::size_t phantomBytes_ = 0;  // zero bytes read past the end of the input
  std::uint64_t buffer_ = 0;
  int count_ = 0;
  bool variant64_;
  FixedHuffmanCache& fixed_;
  bool fixedBuilt_ = false;

  HuffmanTable dynamicLiteral_;
  HuffmanTable dynamicDistance_;
  const HuffmanTable* literal_ = nullptr;
  const HuffmanTable* distance_ = nullptr;
  // Longest code lengths carried through the call, and the furthest bit the
  // byte-wise reader would have loaded: a stored block's header test counts
  // the bytes such a reader holds.
  int literalLongest_ = 0;
  int distanceLongest_ = 0;
  std::uint64_t highWaterBits_ = 16;
  std::uint64_t lastDistanceNeed_ = 0;
};

}  // namespace wl::imaging
