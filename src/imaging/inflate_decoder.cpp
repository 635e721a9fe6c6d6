/*
 * Inflates a deflate stream block by block into a fixed-size output span. Run reads each block
 * header and sends it to StoredBlock, or has FixedCodes or DynamicCodes pick the tables and then
 * HuffmanBlock decode the symbols. HuffmanBlock alternates FastSymbols, which decodes without end
 * checks while at least 24 input bytes remain, with SlowSymbol, which decodes one symbol with
 * checked reads near the end. All paths share one LSB-first bit buffer (buffer_, count_, inPos_,
 * phantomBytes_) and outPos_, and every match goes through CopyMatch. highWaterBits_ tracks the
 * furthest bit a byte-wise reader would have loaded, and StoredBlock's header test relies on it.
 */
#include "imaging/inflate_decoder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace wl::imaging {
namespace {

// Entry i names which of the 19 code-length symbols the i-th 3-bit header field sets: the first
// field sets symbol 16, the fourth sets symbol 0.
constexpr std::array<std::uint8_t, 19> kCodeLengthOrder{16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

// Reads the first byte into the lowest bits, matching the LSB-first bit order; big-endian hosts
// swap to get the same value.
std::uint64_t LoadLittle64(const std::uint8_t* p) {
  std::uint64_t v;
  std::memcpy(&v, p, sizeof v);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  return v;
}

// Low n bits set, e.g. Mask(5) is 31; callers pass at most 16, so the shift stays below 64.
constexpr std::uint64_t Mask(std::uint32_t n) { return (std::uint64_t{1} << n) - 1; }

// Copies a match whose source begins distance bytes back, byte for byte in
// effect (a distance shorter than the length repeats what was just written),
// writing nothing past dst + length.
void CopyBack(std::uint8_t* dst, std::size_t length, std::size_t distance) {
  // CopyMatch has checked that distance does not exceed the bytes already written, so src lies
  // inside the output.
  const std::uint8_t* src = dst - distance;
  if (distance == 1) {
    // Runs are mostly short: 8-byte stores of the repeated byte, no call.
    const std::uint64_t pattern = 0x0101010101010101ULL * *src;
    // The pattern holds the byte in all eight lanes, so each store writes eight copies.
    std::size_t i = 0;
    for (; i + 8 <= length; i += 8) std::memcpy(dst + i, &pattern, 8);
    for (; i < length; ++i) dst[i] = *src;
    return;
  }
  std::size_t i = 0;
  std::size_t step = distance;
  // Example: distance 3 gives step 3 * 3 = 9; the first 9 bytes go byte by byte, then each 8-byte
  // move reads from 9 back, which was fully written already.
  if (distance < 8) {
    // Widen the step to a multiple of the period that allows 8-byte moves.
    step = distance * ((8 + distance - 1) / distance);
    const std::size_t head = std::min(length, step);
    for (; i < head; ++i) dst[i] = src[i];
  }
  // With step at least 8, each 8-byte source ends before the bytes being written, so the memcpy
  // ranges never overlap.
  const std::uint8_t* from = dst - step;
  for (; i + 8 <= length; i += 8) std::memcpy(dst + i, from + i, 8);
  for (; i < length; ++i) dst[i] = from[i];
}

}  // namespace

// inPos_ starts at 2, so reading begins after the two zlib header bytes.
InflateDecoder::InflateDecoder(std::span<std::uint8_t> output, std::span<const std::uint8_t> input, bool variant64,
                               FixedHuffmanCache& fixed)
    : out_(output), in_(input.data()), inLen_(input.size()), variant64_(variant64), fixed_(fixed) {}

// Appends whole bytes above the held bits until n are held; past the end it appends a zero byte
// and counts it in phantomBytes_, so BitPosition keeps advancing.
void InflateDecoder::Load(int n) {
  while (count_ < n) {
    if (inPos_ < inLen_) {
      buffer_ |= std::uint64_t{in_[inPos_++]} << count_;
    } else {
      ++phantomBytes_;
    }
    count_ += 8;
  }
}

// Used for code lookups: records the reach of a full-length code, then loads, with zero bits past
// the end if needed.
void InflateDecoder::NeedBits(int n) {
  highWaterBits_ = std::max(highWaterBits_, BitPosition() + static_cast<std::uint64_t>(n));
  Load(n);
}

// Fails before loading anything when the n bits would run past the input. Example: 3 bits asked at
// 2 bits before the end returns false.
bool InflateDecoder::GetBits(int n, std::uint32_t& value) {
  const std::uint64_t end = BitPosition() + static_cast<std::uint64_t>(n);
  highWaterBits_ = std::max(highWaterBits_, end);
  if (end > std::uint64_t{inLen_} * 8) return false;
  Load(n);
  value = static_cast<std::uint32_t>(buffer_ & Mask(static_cast<std::uint32_t>(n)));
  DropBits(n);
  return true;
}

// Adds as many whole bytes as fit below 64 bits. Example: count_ 10 advances 6 bytes, and 10 | 56
// = 58 = 10 + 48. It needs 8 readable bytes at inPos_.
void InflateDecoder::RefillFast() {
  buffer_ |= LoadLittle64(in_ + inPos_) << count_;
  inPos_ += static_cast<std::size_t>((63 - count_) >> 3);
  count_ |= 56;
}

// Blocks are read until one has its final bit set; the caller reads the length produced from
// OutputPosition.
InflateStatus InflateDecoder::Run() {
  for (;;) {
    std::uint32_t final = 0;
    std::uint32_t type = 0;
    if (!GetBits(1, final) || !GetBits(2, type)) return InflateStatus::InputOverrun;
    InflateStatus status = InflateStatus::StoredOverrun;
    if (type == 0) {
      status = StoredBlock();
    } else if (type == 1 || type == 2) {
      status = type == 1 ? FixedCodes() : DynamicCodes();
      if (status == InflateStatus::Ok) status = HuffmanBlock();
    }
    if (status != InflateStatus::Ok) return status;
    if (final == 1) return InflateStatus::Ok;
  }
}

InflateStatus InflateDecoder::StoredBlock() {
  const std::uint64_t position = BitPosition();
  // The header test counts every byte a byte-wise reader would have taken
  // in, and asks for one byte more than the four header bytes.
  const std::uint64_t held = std::min<std::uint64_t>(inLen_, (std::max(highWaterBits_, position) + 7) / 8);
  if (inLen_ < held + 5) return InflateStatus::StoredOverrun;
  // Stored data starts at the next byte boundary; any bits left in the current byte are dropped.
  std::size_t p = static_cast<std::size_t>((position + 7) / 8);
  const std::uint32_t len = in_[p] | (std::uint32_t{in_[p + 1]} << 8);
  const std::uint32_t nlen = in_[p + 2] | (std::uint32_t{in_[p + 3]} << 8);
  p += 4;
  // Example: LEN 0x0005 requires NLEN 0xFFFA.
  if (len != (~nlen & 0xFFFFU)) return InflateStatus::StoredLength;
  if (p + len > inLen_ || outPos_ + len > out_.size()) return InflateStatus::StoredOverrun;
  // An empty output may have no memory to name.
  if (len > 0) std::memcpy(out_.data() + outPos_, in_ + p, len);
  outPos_ += len;
  inPos_ = p + len;
  // The bit buffer is emptied and reading resumes byte-aligned after the data; the high-water mark
  // restarts there.
  buffer_ = 0;
  count_ = 0;
  highWaterBits_ = std::uint64_t{inPos_} * 8;
  return InflateStatus::Ok;
}

InflateStatus InflateDecoder::FixedCodes() {
  // The cache's tables are rebuilt once per decoder, then reused for later fixed blocks with the
  // fixed code's longest lengths.
  if (fixedBuilt_) {
    literalLongest_ = 9;
    distanceLongest_ = 5;
  } else {
    std::array<std::uint8_t, 288> lengths{};
    // The symbol ranges get lengths 8, 9, 7 and 8, including symbols 286 and 287, so the literal
    // code is complete.
    std::fill(lengths.begin(), lengths.begin() + 144, 8);
    std::fill(lengths.begin() + 144, lengths.begin() + 256, 9);
    std::fill(lengths.begin() + 256, lengths.begin() + 280, 7);
    std::fill(lengths.begin() + 280, lengths.end(), 8);
    if (BuildHuffmanTable(fixed_.literalLength, lengths, literalLongest_) != 0) {
      return InflateStatus::BadCodes;
    }
    std::array<std::uint8_t, 32> distances{};
    // 32 symbols of 5 bits fill the 2^5 code space exactly.
    distances.fill(5);
    if (BuildHuffmanTable(fixed_.distance, distances, distanceLongest_) != 0) {
      return InflateStatus::BadCodes;
    }
    fixedBuilt_ = true;
  }
  literal_ = &fixed_.literalLength;
  distance_ = &fixed_.distance;
  return InflateStatus::Ok;
}

InflateStatus InflateDecoder::DynamicCodes() {
  std::uint32_t hlit = 0;
  std::uint32_t hdist = 0;
  std::uint32_t hclen = 0;
  if (!GetBits(5, hlit) || !GetBits(5, hdist) || !GetBits(4, hclen)) return InflateStatus::InputOverrun;
  // The header counts are biased: hlit 257 to 288, hdist 1 to 32, hclen 4 to 19. At most 288 + 32
  // = 320 lengths, which is the size of lengths.
  hlit += 257;
  hdist += 1;
  hclen += 4;

  std::array<std::uint8_t, 19> codeLengths{};
  for (std::uint32_t i = 0; i < hclen; ++i) {
    std::uint32_t v = 0;
    if (!GetBits(3, v)) return InflateStatus::InputOverrun;
    codeLengths[kCodeLengthOrder[i]] = static_cast<std::uint8_t>(v);
  }
  HuffmanTable codeLengthTable;
  int codeLengthLongest = 0;
  // Only a complete code-length code is accepted; an incomplete one is refused as well.
  if (BuildHuffmanTable(codeLengthTable, codeLengths, codeLengthLongest) != 0) {
    return InflateStatus::BadCodes;
  }

  std::array<std::uint8_t, 320> lengths{};
  const std::uint32_t total = hlit + hdist;
  std::uint32_t i = 0;
  while (i < total) {
    NeedBits(codeLengthLongest);
    const std::uint32_t e = Lookup(codeLengthTable);
    DropBits(static_cast<int>(EntryLength(e)));
    const std::uint32_t symbol = EntrySymbol(e);
    if (symbol < 16) {
      lengths[i++] = static_cast<std::uint8_t>(symbol);
      continue;
    }
    std::uint32_t repeat = 0;
    std::uint8_t value = 0;
    if (symbol == 16) {
      // Symbol 16 repeats the previous length 3 to 6 times, so it cannot come first.
      if (i == 0) return InflateStatus::BadCodes;
      if (!GetBits(2, repeat)) return InflateStatus::InputOverrun;
      repeat += 3;
      value = lengths[i - 1];
    } else if (symbol == 17) {
      // Symbol 17 writes 3 to 10 zeros and symbol 18 writes 11 to 138 zeros (value stays 0).
      if (!GetBits(3, repeat)) return InflateStatus::InputOverrun;
      repeat += 3;
    } else {
      if (!GetBits(7, repeat)) return InflateStatus::InputOverrun;
      repeat += 11;
    }
    // A run may cross from literal into distance lengths; only one past the combined total is
    // refused.
    if (i + repeat > total) return InflateStatus::BadCodes;
    std::fill_n(lengths.begin() + i, repeat, value);
    i += repeat;
  }

  const std::span<const std::uint8_t> all(lengths.data(), total);
  // Both codes come from one array split at hlit; the longest lengths only grow across the
  // decoder's blocks.
  if (BuildHuffmanTable(dynamicLiteral_, all.first(hlit), literalLongest_) != 0 ||
      BuildHuffmanTable(dynamicDistance_, all.subspan(hlit), distanceLongest_) != 0) {
    return InflateStatus::BadCodes;
  }
  literal_ = &dynamicLiteral_;
  distance_ = &dynamicDistance_;
  return InflateStatus::Ok;
}

InflateStatus InflateDecoder::HuffmanBlock() {
  bool endOfBlock = false;
  while (!endOfBlock) {
    const InflateStatus status = FastSymbols(endOfBlock);
    if (status != InflateStatus::Ok) return status;
    if (endOfBlock) break;
    const InflateStatus slow = SlowSymbol(endOfBlock);
    if (slow != InflateStatus::Ok) return slow;
  }
  // Adds the reach of the last distance lookup, so a following stored block's test counts it.
  highWaterBits_ = std::max(highWaterBits_, lastDistanceNeed_);
  return InflateStatus::Ok;
}

InflateStatus InflateDecoder::CopyMatch(std::uint32_t length, std::uint32_t distance) {
  // Symbols 286 and 287 map to base 0 with no extra bits, so they copy nothing.
  if (length == 0) return InflateStatus::Ok;
  if (distance > outPos_) return InflateStatus::DistanceTooFar;
  const std::size_t room = out_.size() - outPos_;
  // A match too long for the room left still fills the output to its end before reporting
  // OutputOverrun.
  if (length > room) {
    CopyBack(out_.data() + outPos_, room, distance);
    outPos_ = out_.size();
    return InflateStatus::OutputOverrun;
  }
  CopyBack(out_.data() + outPos_, length, distance);
  outPos_ += length;
  return InflateStatus::Ok;
}

// While at least 24 input bytes remain, three 64-bit refills per symbol are
// always possible, so no read ever needs an end test.
InflateStatus InflateDecoder::FastSymbols(bool& endOfBlock) {
  const std::uint16_t* literal = literal_->entries.data();
  const std::uint64_t literalMask = Mask(static_cast<std::uint32_t>(literal_->bits));
  const std::uint16_t* distance = distance_->entries.data();
  const std::uint64_t distanceMask = Mask(static_cast<std::uint32_t>(distance_->bits));
  std::uint8_t* out = out_.data();
  const std::size_t outLen = out_.size();
  const auto consume = [this](std::uint32_t n) {
    buffer_ >>= n;
    count_ -= static_cast<int>(n);
  };
  // Symbols below 256 are literals: their entries are below 256 << 4.
  constexpr std::uint32_t kFirstNonLiteral = 256U << 4;

  // 24 bytes cover up to three RefillFast calls of 8 bytes per pass, so no read goes past the
  // input.
  while (inPos_ + 24 <= inLen_) {
    RefillFast();
    // One refill holds at least 56 bits, enough for three literals of at most 15 bits each.
    std::uint32_t e = literal[buffer_ & literalMask];
    if (e < kFirstNonLiteral) {
      if (outPos_ >= outLen) return InflateStatus::OutputOverrun;
      out[outPos_++] = static_cast<std::uint8_t>(EntrySymbol(e));
      consume(EntryLength(e));
      e = literal[buffer_ & literalMask];
      if (e < kFirstNonLiteral) {
        if (outPos_ >= outLen) return InflateStatus::OutputOverrun;
        out[outPos_++] = static_cast<std::uint8_t>(EntrySymbol(e));
        consume(EntryLength(e));
        e = literal[buffer_ & literalMask];
        if (e < kFirstNonLiteral) {
          if (outPos_ >= outLen) return InflateStatus::OutputOverrun;
          out[outPos_++] = static_cast<std::uint8_t>(EntrySymbol(e));
          consume(EntryLength(e));
          continue;
        }
      }
    }
    const std::uint32_t symbol = EntrySymbol(e);
    if (symbol == 256) {
      // End of block records the reach of a full-length literal lookup, as a byte-wise reader
      // would load.
      highWaterBits_ = std::max(highWaterBits_, BitPosition() + static_cast<std::uint64_t>(literalLongest_));
      consume(EntryLength(e));
      endOfBlock = true;
      return InflateStatus::Ok;
    }
    consume(EntryLength(e));
    // Symbols 257 to 287 index entries 0 to 30.
    const BaseExtra& lengthCode = kLengthCodes[symbol - 257];
    std::uint32_t length = lengthCode.base + static_cast<std::uint32_t>(buffer_ & Mask(lengthCode.extra));
    consume(lengthCode.extra);
    // The variant reads 16 bits in place of length 258, giving lengths 3 to 65538.
    if (variant64_ && length == 258) {
      if (count_ < 16) RefillFast();
      length = static_cast<std::uint32_t>(buffer_ & 0xFFFFU) + 3;
      consume(16);
    }
    // 29 bits cover a 15-bit distance code plus up to 14 extra bits.
    if (count_ < 29) RefillFast();
    // Only the latest lookup's reach is kept; HuffmanBlock applies it at block end.
    lastDistanceNeed_ = BitPosition() + static_cast<std::uint64_t>(distanceLongest_);
    const std::uint32_t d = distance[buffer_ & distanceMask];
    consume(EntryLength(d));
    const BaseExtra& distanceCode = kDistanceCodes[EntrySymbol(d)];
    const std::uint32_t dist = distanceCode.base + static_cast<std::uint32_t>(buffer_ & Mask(distanceCode.extra));
    consume(distanceCode.extra);
    const InflateStatus status = CopyMatch(length, dist);
    if (status != InflateStatus::Ok) return status;
  }
  return InflateStatus::Ok;
}

InflateStatus InflateDecoder::SlowSymbol(bool& endOfBlock) {
  // Code lookups may see zero bits past the end, but extra bits must be real input, or
  // InputOverrun results.
  NeedBits(literalLongest_);
  const std::uint32_t e = Lookup(*literal_);
  DropBits(static_cast<int>(EntryLength(e)));
  const std::uint32_t symbol = EntrySymbol(e);
  if (symbol < 256) {
    if (outPos_ >= out_.size()) return InflateStatus::OutputOverrun;
    out_[outPos_++] = static_cast<std::uint8_t>(symbol);
    return InflateStatus::Ok;
  }
  if (symbol == 256) {
    endOfBlock = true;
    return InflateStatus::Ok;
  }
  const BaseExtra& lengthCode = kLengthCodes[symbol - 257];
  std::uint32_t extra = 0;
  if (!GetBits(lengthCode.extra, extra)) return InflateStatus::InputOverrun;
  std::uint32_t length = lengthCode.base + extra;
  if (variant64_ && length == 258) {
    if (!GetBits(16, extra)) return InflateStatus::InputOverrun;
    length = extra + 3;
  }
  NeedBits(distanceLongest_);
  const std::uint32_t d = Lookup(*distance_);
  DropBits(static_cast<int>(EntryLength(d)));
  const BaseExtra& distanceCode = kDistanceCodes[EntrySymbol(d)];
  if (!GetBits(distanceCode.extra, extra)) return InflateStatus::InputOverrun;
  return CopyMatch(length, distanceCode.base + extra);
}

}  // namespace wl::imaging
