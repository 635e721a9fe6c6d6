// The inflate decoder: byte-identical to zlib on valid streams of every block
// kind, and the decoder's own outcomes on the streams it refuses or accepts.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <functional>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "imaging/c_png_parser.h"
#include "support/png_builder.h"

namespace wl::imaging {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::BitWriter;

// Each call builds a fresh parser, so no decoder state carries from one test to the next; the
// caller sizes out, and expected is passed through unchanged as the size the decoder may fill.
bool Inflate(Bytes& out, const Bytes& in, std::int32_t expected, bool variant64 = false) {
  cPNGparser parser;
  return parser.Inflate(out, in, expected, variant64);
}

// zlib's result for a stream: nullopt when it refuses it.
std::optional<Bytes> ZlibInflate(const Bytes& in, std::size_t capacity) {
  // One spare byte keeps the buffer non-empty for the empty case, and lets a stream that decodes
  // to one byte more than expected come back as a longer result, which then fails the comparison
  // with the data.
  Bytes out(capacity + 1);
  // uncompress reads the buffer size from this value and writes the decoded size back into it.
  uLongf size = static_cast<uLongf>(out.size());
  // uncompress checks the zlib header and the Adler-32 as well as the blocks; any result other
  // than Z_OK, including a full buffer, counts as a refusal.
  if (uncompress(out.data(), &size, in.data(), static_cast<uLong>(in.size())) != Z_OK) return std::nullopt;
  out.resize(size);
  return out;
}

// Compresses data with the given zlib settings; flushEvery > 0 ends a block
// (sync flush: an empty stored block follows) every that many bytes.
Bytes Deflate(const Bytes& data, int level, int strategy, int memLevel, std::size_t flushEvery) {
  // Value-initialising leaves zalloc, zfree and opaque null, which makes zlib use its default
  // allocators.
  z_stream s{};
  // windowBits 15 gives a zlib-wrapped stream with a 32K window; level 0 makes zlib emit only
  // stored blocks.
  deflateInit2(&s, level, Z_DEFLATED, 15, memLevel, strategy);
  // The buffer is sized past compressBound because every sync flush adds an empty stored block;
  // for 60000 bytes flushed every 500 that is 120 flushes, so 960 bytes, plus 7500 and 64 more.
  Bytes out(compressBound(static_cast<uLong>(data.size())) + 64 + data.size() / 8 +
            (flushEvery ? data.size() / flushEvery * 8 : 0));
  s.next_out = out.data();
  s.avail_out = static_cast<uInt>(out.size());
  std::size_t at = 0;
  do {
    // With flushEvery, the input goes in chunks of at most flushEvery bytes, so 60000 bytes at 500
    // take 120 rounds; without it, everything goes in one round.
    const std::size_t n = flushEvery ? std::min(flushEvery, data.size() - at) : data.size() - at;
    s.next_in = const_cast<std::uint8_t*>(data.data() + at);
    s.avail_in = static_cast<uInt>(n);
    at += n;
    // Only the round that hands over the last input byte finishes the stream; every earlier round
    // ends its block at the chunk boundary.
    deflate(&s, at == data.size() ? Z_FINISH : Z_SYNC_FLUSH);
  } while (at < data.size());
  if (data.empty()) deflate(&s, Z_FINISH);
  // total_out is the compressed length, so the spare room is trimmed off.
  out.resize(s.total_out);
  deflateEnd(&s);
  return out;
}

// alphabet limits the values to 0 to alphabet - 1, so alphabet 5 gives only bytes 0 to 4; a fixed
// seed makes every run produce the same data.
Bytes RandomBytes(std::size_t n, std::uint32_t seed, int alphabet = 256) {
  std::mt19937 rng(seed);
  Bytes out(n);
  for (auto& b : out) b = static_cast<std::uint8_t>(rng() % alphabet);
  return out;
}

Bytes Text(std::size_t n) {
  // Few and repetitive words give zlib plenty of matches and a skewed literal frequency, which
  // leads to dynamic Huffman blocks.
  static const std::string words[] = {"device ", "address ", "mask ", "broadcast ", "the ", "and ", "255.", "\n"};
  std::mt19937 rng(7);
  Bytes out;
  while (out.size() < n) {
    const std::string& w = words[rng() % 8];
    out.insert(out.end(), w.begin(), w.end());
  }
  // The last word may overrun n, so the text is cut to exactly n bytes.
  out.resize(n);
  return out;
}

// A random block, then copies of it from far back: matches near the window's end.
Bytes FarRepeats() {
  // The random block has no inner matches, so the only repeats sit a whole 32768 bytes back;
  // zlib's encoder never emits distances above 32,506 (as the longest-distance test notes), so it
  // must take shorter ones or literals there.
  Bytes out = RandomBytes(32768, 3);
  // The copy is taken first because inserting a vector's own range into itself is not allowed.
  const Bytes again(out.begin(), out.end());
  out.insert(out.end(), again.begin(), again.end());
  out.insert(out.end(), again.begin(), again.begin() + 20000);
  return out;
}

// Random pieces each followed by a repeat of every length from 3 to 258.
Bytes EveryLength() {
  Bytes out;
  std::mt19937 rng(11);
  // Each piece of length + 5 random bytes is followed by its first length bytes, so the repeat
  // sits length + 5 back; for length 3 that is 8 random bytes, then 3 copied from 8 back.
  for (int length = 3; length <= 258; ++length) {
    const Bytes piece = RandomBytes(static_cast<std::size_t>(length) + 5, rng());
    out.insert(out.end(), piece.begin(), piece.end());
    out.insert(out.end(), piece.begin(), piece.begin() + length);
  }
  return out;
}

// One zlib configuration: a data generator and the level, strategy, memLevel and flush interval
// passed on to Deflate.
struct ZlibCase {
  const char* name;
  std::function<Bytes()> data;
  int level;
  int strategy;
  int memLevel;
  std::size_t flushEvery;
};

class InflateMatchesZlib : public ::testing::TestWithParam<ZlibCase> {};

// zlib first proves the stream valid and exact; only then must the decoder, given exactly the data
// size, succeed and reproduce the same bytes.
TEST_P(InflateMatchesZlib, SameBytesAndSuccess) {
  const ZlibCase& c = GetParam();
  const Bytes data = c.data();
  const Bytes stream = Deflate(data, c.level, c.strategy, c.memLevel, c.flushEvery);
  const auto reference = ZlibInflate(stream, data.size());
  ASSERT_TRUE(reference);
  ASSERT_EQ(*reference, data);
  Bytes out(data.size());
  EXPECT_TRUE(Inflate(out, stream, static_cast<std::int32_t>(data.size())));
  EXPECT_TRUE(out == data);
}

// Level 0 gives stored blocks, Z_FIXED gives fixed Huffman blocks and the rest mostly dynamic
// ones; memLevel 1 at level 1 forces many small blocks, and flushEvery adds empty stored blocks
// between them. Each case's name becomes its test name.
INSTANTIATE_TEST_SUITE_P(
    Generated, InflateMatchesZlib,
    ::testing::Values(ZlibCase{"Empty", [] { return Bytes{}; }, 6, Z_DEFAULT_STRATEGY, 8, 0},
                      ZlibCase{"StoredOnly", [] { return RandomBytes(200000, 1); }, 0, Z_DEFAULT_STRATEGY, 8, 0},
                      ZlibCase{"FixedCode", [] { return Text(50000); }, 6, Z_FIXED, 8, 0},
                      ZlibCase{"DynamicText", [] { return Text(300000); }, 9, Z_DEFAULT_STRATEGY, 9, 0},
                      ZlibCase{"DynamicSmallAlphabet", [] { return RandomBytes(100000, 2, 5); }, 6,
                               Z_DEFAULT_STRATEGY, 8, 0},
                      ZlibCase{"IncompressibleStored", [] { return RandomBytes(70000, 4); }, 6, Z_DEFAULT_STRATEGY,
                               8, 0},
                      ZlibCase{"HuffmanOnly", [] { return Text(40000); }, 6, Z_HUFFMAN_ONLY, 8, 0},
                      ZlibCase{"RunLengths", [] { return Bytes(100000, 0x42); }, 6, Z_RLE, 8, 0},
                      ZlibCase{"FarDistances", FarRepeats, 9, Z_DEFAULT_STRATEGY, 9, 0},
                      ZlibCase{"EveryLength", EveryLength, 9, Z_DEFAULT_STRATEGY, 9, 0},
                      ZlibCase{"ManyFlushedBlocks", [] { return Text(60000); }, 6, Z_DEFAULT_STRATEGY, 8, 500},
                      ZlibCase{"ManySmallBlocks", [] { return Text(200000); }, 1, Z_DEFAULT_STRATEGY, 1, 0},
                      ZlibCase{"FixedManyBlocks", [] { return RandomBytes(30000, 5, 16); }, 6, Z_FIXED, 8, 1000}),
    [](const ::testing::TestParamInfo<ZlibCase>& info) { return std::string(info.param.name); });

// Canonical codes of a list of code lengths, as DEFLATE assigns them.
std::vector<std::uint32_t> CanonicalCodes(const std::vector<int>& lengths) {
  // Length 0 marks an unused symbol, so its count is cleared to keep it from taking code space.
  std::vector<int> count(17, 0);
  for (int l : lengths) ++count[static_cast<std::size_t>(l)];
  count[0] = 0;
  std::vector<std::uint32_t> next(17, 0);
  std::uint32_t code = 0;
  for (int l = 1; l <= 16; ++l) {
    // The first code of each length follows from the codes of all shorter lengths: for lengths {2,
    // 1, 3, 3}, next[1] = 0, next[2] = (0 + 1) << 1 = 2 and next[3] = (2 + 1) << 1 = 6.
    code = (code + static_cast<std::uint32_t>(count[static_cast<std::size_t>(l - 1)])) << 1;
    next[static_cast<std::size_t>(l)] = code;
  }
  std::vector<std::uint32_t> codes(lengths.size(), 0);
  for (std::size_t s = 0; s < lengths.size(); ++s) {
    // Symbols of equal length take consecutive codes in symbol order; for the example above that
    // gives 2, 0, 6 and 7.
    if (lengths[s] != 0) codes[s] = next[static_cast<std::size_t>(lengths[s])]++;
  }
  return codes;
}

// The order in which the 3-bit lengths of the code-length code are sent.
constexpr int kCodeLengthOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

// A dynamic block's header; code lengths are sent one symbol each through a
// code-length code (clLengths; by default symbols 0-15 of length 4).
struct DynamicCode {
  // Its size gives HLIT as size - 257.
  std::vector<int> literal;
  std::vector<int> distance;
  // Indexed by code-length symbol; sixteen codes of 4 bits fill the code exactly, and symbols 16
  // to 18 (the repeats) are left unused.
  std::vector<int> codeLength = std::vector<int>{4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 0, 0, 0};
  std::vector<int> sentSymbols;  // code-length symbols to send instead of the plain lengths
};

// The header is written in block order: block type 2, then HLIT, HDIST and HCLEN, the code-length
// code's lengths, and finally the literal and distance lengths coded through it.
void WriteDynamicHeader(BitWriter& w, bool final, const DynamicCode& code) {
  w.BlockHeader(final, 2);
  w.Bits(static_cast<std::uint32_t>(code.literal.size() - 257), 5);
  w.Bits(static_cast<std::uint32_t>(code.distance.size() - 1), 5);
  // HCLEN 15 means all 19 code-length lengths follow (15 + 4), so none are trimmed.
  w.Bits(15, 4);
  for (int i = 0; i < 19; ++i) w.Bits(static_cast<std::uint32_t>(code.codeLength[static_cast<std::size_t>(kCodeLengthOrder[i])]), 3);
  const auto clCodes = CanonicalCodes(code.codeLength);
  std::vector<int> symbols = code.sentSymbols;
  // Without sentSymbols, every literal and distance length goes out as one plain symbol from 0 to
  // 15, with no run symbols.
  if (symbols.empty()) {
    symbols = code.literal;
    symbols.insert(symbols.end(), code.distance.begin(), code.distance.end());
  }
  for (int s : symbols) w.Code(clCodes[static_cast<std::size_t>(s)], code.codeLength[static_cast<std::size_t>(s)]);
}

DynamicCode Codes(std::vector<int> literal, std::vector<int> distance) {
  DynamicCode c;
  c.literal = std::move(literal);
  c.distance = std::move(distance);
  return c;
}

// A complete literal/length code over 257 symbols: 0-254 of 8 bits, 255 and 256 of 9.
std::vector<int> CompleteLiterals() {
  std::vector<int> l(257, 8);
  l[255] = 9;
  l[256] = 9;
  return l;
}

// expected is the size handed to the decoder; succeeds is the return value the case requires.
struct Outcome {
  const char* name;
  std::function<Bytes()> stream;
  std::int32_t expected;
  bool succeeds;
};

class InflateOutcome : public ::testing::TestWithParam<Outcome> {};

TEST_P(InflateOutcome, ResultAsDecided) {
  const Outcome& c = GetParam();
  const Bytes stream = c.stream();
  // Sixteen guard bytes of 0xAA follow the expected size, and they must stay untouched whether the
  // decoder succeeds or refuses.
  Bytes out(static_cast<std::size_t>(c.expected) + 16, 0xAA);
  EXPECT_EQ(Inflate(out, stream, c.expected), c.succeeds);
  EXPECT_TRUE(std::all_of(out.begin() + c.expected, out.end(), [](std::uint8_t b) { return b == 0xAA; }))
      << "wrote at or beyond the expected size";
}

// dataBytes need not match len, so a block can claim more bytes than the input holds.
Bytes StoredStream(std::uint16_t len, std::uint16_t nlen, std::size_t dataBytes) {
  BitWriter w;
  w.BlockHeader(true, 0);
  w.AlignToByte();
  // LEN, then NLEN, each as a little-endian 16-bit value after the byte alignment.
  w.Byte(static_cast<std::uint8_t>(len));
  w.Byte(static_cast<std::uint8_t>(len >> 8));
  w.Byte(static_cast<std::uint8_t>(nlen));
  w.Byte(static_cast<std::uint8_t>(nlen >> 8));
  for (std::size_t i = 0; i < dataBytes; ++i) w.Byte(static_cast<std::uint8_t>(i));
  // The longest-distance test appends its own Adler-32 after the same call with false, so here the
  // input ends right after the payload.
  return w.ZlibStream(false);
}

// A fixed block: literal 'a', then the given length symbol/extra and distance code/extra.
Bytes FixedMatch(std::uint32_t lengthSymbol, std::uint32_t lengthExtra, int lengthExtraBits, std::uint32_t distanceCode,
                 std::uint32_t distanceExtra, int distanceExtraBits, int literals = 1) {
  // Block type 1 uses the fixed code: FixedMatch(264, 0, 0, 0, 0, 0) is 'a' followed by length 10
  // at distance 1, which decodes to 11 bytes; this is why 11 succeeds and 10 fails.
  BitWriter w;
  w.BlockHeader(true, 1);
  for (int i = 0; i < literals; ++i) w.FixedSymbol('a');
  w.FixedSymbol(lengthSymbol);
  w.Bits(lengthExtra, lengthExtraBits);
  w.FixedDistance(distanceCode);
  w.Bits(distanceExtra, distanceExtraBits);
  w.FixedSymbol(256);
  return w.ZlibStream();
}

// The one literal 'x' followed by end-of-block fits an expected size of 1; without it, the stream
// ends after the header and only the header can be judged.
Bytes DynamicStream(const DynamicCode& code, bool literalsAfter = true) {
  BitWriter w;
  WriteDynamicHeader(w, true, code);
  if (literalsAfter) {
    const auto codes = CanonicalCodes(code.literal);
    w.Code(codes['x'], code.literal['x']);
    w.Code(codes[256], code.literal[256]);
  }
  return w.ZlibStream();
}

// Each case records this decoder's verdict. The stored cases vary NLEN, input length and output
// room. The fixed cases put a match exactly at, or one byte past, the expected size, a distance
// before the start of the output, and symbols 286 and 287 and distance codes 30 and 31. The
// dynamic cases cover complete, incomplete and over-subscribed codes, and run symbols with nothing
// to repeat or running past the declared count.
INSTANTIATE_TEST_SUITE_P(
    Cases, InflateOutcome,
    ::testing::Values(
        Outcome{"StoredBlock", [] { return StoredStream(3, 0xFFFC, 3); }, 3, true},
        Outcome{"StoredNlenNotComplement", [] { return StoredStream(3, 0xFFFD, 3); }, 3, false},
        Outcome{"StoredPastInput", [] { return StoredStream(5, 0xFFFA, 3); }, 5, false},
        Outcome{"StoredPastOutput", [] { return StoredStream(3, 0xFFFC, 3); }, 2, false},
        Outcome{"StoredEmptyWithoutFifthByte", [] { return StoredStream(0, 0xFFFF, 0); }, 0, false},
        Outcome{"StoredEmptyWithFifthByte", [] { return StoredStream(0, 0xFFFF, 1); }, 0, true},
        Outcome{"BlockType3",
                [] {
                  BitWriter w;
                  // Block type 3 is reserved, so the header alone must be refused.
                  w.BlockHeader(true, 3);
                  return w.ZlibStream();
                },
                8, false},
        Outcome{"ExactlyExpectedSize", [] { return FixedMatch(264, 0, 0, 0, 0, 0); }, 11, true},
        Outcome{"MatchOneBytePastExpected", [] { return FixedMatch(264, 0, 0, 0, 0, 0); }, 10, false},
        Outcome{"LiteralOneBytePastExpected", [] { return FixedMatch(264, 0, 0, 0, 0, 0); }, 0, false},
        Outcome{"DistanceBeforeOutput", [] { return FixedMatch(257, 0, 0, 1, 0, 0); }, 10, false},
        Outcome{"LengthSymbol286CopiesNothing", [] { return FixedMatch(286, 0, 0, 29, 0, 13); }, 1, true},
        Outcome{"LengthSymbol287CopiesNothing", [] { return FixedMatch(287, 0, 0, 31, 0, 14); }, 1, true},
        Outcome{"DistanceCode30BeforeOutput", [] { return FixedMatch(257, 0, 0, 30, 0, 14, 1); }, 10, false},
        Outcome{"ReadPastInputAfterMissingBits",
                [] {
                  BitWriter w;
                  w.BlockHeader(true, 1);
                  w.FixedSymbol('a');
                  w.FixedSymbol(284);  // its extra bits and the distance come from padding
                  // Without the trailer the input ends after symbol 284; the room of 300 bytes
                  // leaves the missing input as the only reason to fail.
                  return w.ZlibStream(false);
                },
                300, false},
        Outcome{"OverSubscribedCodeLengthCode",
                [] {
                  DynamicCode c = Codes(CompleteLiterals(), {1, 1});
                  // Nineteen codes of 1 bit claim 19/2 of the code space.
                  c.codeLength.assign(19, 1);
                  return DynamicStream(c, false);
                },
                1, false},
        Outcome{"IncompleteLiteralCode",
                [] {
                  // Codes of 9 bits for 257 symbols fill only 257/512 of the space.
                  DynamicCode c = Codes(std::vector<int>(257, 9), {1, 1});
                  return DynamicStream(c);
                },
                1, false},
        Outcome{"OverSubscribedLiteralCode",
                [] {
                  // Codes of 8 bits for 257 symbols claim 257/256 of the space.
                  DynamicCode c = Codes(std::vector<int>(257, 8), {1, 1});
                  return DynamicStream(c);
                },
                1, false},
        Outcome{"CompleteDynamicCode", [] { return DynamicStream(Codes(CompleteLiterals(), {1, 1})); }, 1, true},
        Outcome{"SingleDistanceCodeOfLengthOne",
                [] { return DynamicStream(Codes(CompleteLiterals(), {1})); }, 1, false},
        Outcome{"NoDistanceCodes", [] { return DynamicStream(Codes(CompleteLiterals(), {0})); }, 1, false},
        Outcome{"RepeatAsFirstCodeLength",
                [] {
                  DynamicCode c = Codes(CompleteLiterals(), {1, 1});
                  // Sixteen codes of 5 bits (1/2), one of 2 bits (1/4) and two of 3 bits (1/4)
                  // make a complete code-length code, so only the repeat can be at fault.
                  c.codeLength = {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 2, 3, 3};
                  // Symbol 16 repeats the previous length, but here nothing comes before it.
                  c.sentSymbols = {16};
                  return DynamicStream(c, false);
                },
                1, false},
        Outcome{"RepeatPastDeclaredLengths",
                [] {
                  DynamicCode c = Codes(CompleteLiterals(), {1, 1});
                  c.codeLength = {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 2, 3, 3};
                  // 257 literal and 2 distance lengths make 259 declared, so after 258 plain
                  // lengths only one is left, while a zero run (symbol 17) covers at least 3.
                  std::vector<int> symbols(257 + 1, 8);  // 258 plain lengths, then a zero run
                  symbols.push_back(17);
                  c.sentSymbols = symbols;
                  return DynamicStream(c, false);
                },
                1, false}),
    [](const ::testing::TestParamInfo<Outcome>& info) { return std::string(info.param.name); });

// 0x12 is not a deflate method byte and the last byte of the Adler-32 is flipped, yet decoding
// still succeeds with the right bytes: the decoder skips both header bytes and the check sum
// unread.
TEST(InflateTest, HeaderBytesAndCheckSumAreNotExamined) {
  const Bytes data = Text(1000);
  Bytes stream = test::ZlibCompress(data);
  stream[0] = 0x12;
  stream[1] = 0x34;
  stream.back() ^= 0xFF;
  Bytes out(data.size());
  EXPECT_TRUE(Inflate(out, stream, static_cast<std::int32_t>(data.size())));
  EXPECT_EQ(out, data);
}

// The copy overlaps its own output: each byte it reads is the one it has just written, so one 'a'
// becomes 11.
TEST(InflateTest, DistanceOneRepeatsTheLastByte) {
  Bytes out(11);
  ASSERT_TRUE(Inflate(out, FixedMatch(264, 0, 0, 0, 0, 0), 11));
  EXPECT_EQ(out, Bytes(11, 'a'));
}

// A stream that ends early still counts as success, and bytes 11 to 19 keep their 0x55, so nothing
// past the decoded data is cleared.
TEST(InflateTest, EndingBeforeExpectedSizeKeepsTheRest) {
  Bytes out(20, 0x55);
  ASSERT_TRUE(Inflate(out, FixedMatch(264, 0, 0, 0, 0, 0), 20));
  EXPECT_EQ(Bytes(out.begin(), out.begin() + 11), Bytes(11, 'a'));
  EXPECT_EQ(Bytes(out.begin() + 11, out.end()), Bytes(9, 0x55));
}

// With the flag, 996 + 3 = 999 bytes are copied after the 'a', making 1000; without it, symbol 285
// is length 258 with no extra bits, making 259.
TEST(InflateTest, Symbol285WithAndWithoutTheVariantFlag) {
  // 'a', symbol 285, then 16 bits that the 64K variant reads as length - 3,
  // distance code 0, end of block.
  BitWriter w;
  w.BlockHeader(true, 1);
  w.FixedSymbol('a');
  w.FixedSymbol(285);
  w.Bits(996, 16);
  w.FixedDistance(0);
  w.FixedSymbol(256);
  const Bytes withFlag = w.ZlibStream();
  Bytes out(1000);
  EXPECT_TRUE(Inflate(out, withFlag, 1000, true));
  EXPECT_EQ(out, Bytes(1000, 'a'));

  Bytes plain = FixedMatch(285, 0, 0, 0, 0, 0);
  Bytes out2(259);
  EXPECT_TRUE(Inflate(out2, plain, 259, false));
  EXPECT_EQ(out2, Bytes(259, 'a'));
}

TEST(InflateTest, DistanceCodes30And31ReachBackBeyond32K) {
  // A stored block of 49153 bytes, then a fixed block copying 3 bytes from
  // 49153 back (code 31, extra 0) and 3 from 32769 + 5 back (code 30, extra 5).
  const Bytes head = RandomBytes(49153, 9);
  BitWriter w;
  w.StoredBlock(false, head);
  w.BlockHeader(true, 1);
  w.FixedSymbol(257);
  w.FixedDistance(31);
  w.Bits(0, 14);
  w.FixedSymbol(257);
  w.FixedDistance(30);
  w.Bits(5, 14);
  w.FixedSymbol(256);
  const Bytes stream = w.ZlibStream();
  Bytes out(head.size() + 6);
  // The flag must not change the result, since these distance codes reach beyond 32K either way;
  // out is fully rewritten on each pass.
  for (bool flag : {false, true}) {
    ASSERT_TRUE(Inflate(out, stream, static_cast<std::int32_t>(out.size()), flag));
    Bytes expected = head;
    // The expected bytes are built one at a time, so the offsets of 49153 and 32774 count back
    // from the growing end just as the decoder's copy does.
    for (int i = 0; i < 3; ++i) expected.push_back(expected[expected.size() - 49153]);
    for (int i = 0; i < 3; ++i) expected.push_back(expected[expected.size() - 32774]);
    EXPECT_EQ(out, expected);
  }
}

// Hand-made streams with the window's longest distance and every length:
// zlib's own encoder never emits distances above 32,506.
TEST(InflateTest, LongestDistanceAndEveryLengthMatchZlib) {
  const Bytes head = RandomBytes(32768, 13);
  BitWriter w;
  w.StoredBlock(false, head);
  w.BlockHeader(true, 1);
  Bytes expected = head;
  // Lengths 3 to 258 by symbol and extra bits, each from 32768 back.
  struct L {
    std::uint32_t symbol, base;
    int extra;
  };
  const L lengths[] = {{257, 3, 0},   {258, 4, 0},   {259, 5, 0},   {260, 6, 0},   {261, 7, 0},   {262, 8, 0},
                       {263, 9, 0},   {264, 10, 0},  {265, 11, 1},  {266, 13, 1},  {267, 15, 1},  {268, 17, 1},
                       {269, 19, 2},  {270, 23, 2},  {271, 27, 2},  {272, 31, 2},  {273, 35, 3},  {274, 43, 3},
                       {275, 51, 3},  {276, 59, 3},  {277, 67, 4},  {278, 83, 4},  {279, 99, 4},  {280, 115, 4},
                       {281, 131, 5}, {282, 163, 5}, {283, 195, 5}, {284, 227, 5}, {285, 258, 0}};
  // The last table entry whose base is at most the length is picked, for example 279 (base 99)
  // with extra 1 for length 100; 258 is kept on symbol 285 instead of 284.
  for (int length = 3; length <= 258; ++length) {
    const L* code = &lengths[0];
    for (const L& l : lengths) {
      if (static_cast<int>(l.base) <= length && (l.symbol < 284 || length < 258 || l.symbol == 285)) code = &l;
    }
    w.FixedSymbol(code->symbol);
    w.Bits(static_cast<std::uint32_t>(length) - code->base, code->extra);
    w.FixedDistance(29);
    // Distance code 29 has base 24577 and 13 extra bits; 32768 - 24577 = 8191, the largest 13-bit
    // value, which gives the full window of 32768.
    w.Bits(32768 - 24577, 13);
    for (int i = 0; i < length; ++i) expected.push_back(expected[expected.size() - 32768]);
  }
  w.FixedSymbol(256);
  Bytes stream = w.ZlibStream(false);
  // zlib's uncompress checks the Adler-32, so the check sum of the expected output (seeded with 1)
  // is appended big-endian after the stream without a trailer.
  const uLong adler = adler32(1, expected.data(), static_cast<uInt>(expected.size()));
  for (int s = 24; s >= 0; s -= 8) stream.push_back(static_cast<std::uint8_t>(adler >> s));

  const auto reference = ZlibInflate(stream, expected.size());
  ASSERT_TRUE(reference);
  ASSERT_EQ(*reference, expected);
  Bytes out(expected.size());
  EXPECT_TRUE(Inflate(out, stream, static_cast<std::int32_t>(out.size())));
  EXPECT_EQ(out, expected);
}

// Only the second block is final, so the decoder must carry on across a block boundary; reusing
// one parser shows the first call leaves nothing behind that changes the second.
TEST(InflateTest, TwoCallsAndTwoFixedBlocksGiveTheSameResult) {
  BitWriter w;
  for (int block = 0; block < 2; ++block) {
    w.BlockHeader(block == 1, 1);
    w.FixedSymbol('a' + static_cast<std::uint32_t>(block));
    w.FixedSymbol(256);
  }
  const Bytes stream = w.ZlibStream();
  cPNGparser parser;
  for (int call = 0; call < 2; ++call) {
    Bytes out(2);
    EXPECT_TRUE(parser.Inflate(out, stream, 2, false));
    EXPECT_EQ(out, (Bytes{'a', 'b'}));
  }
}

}  // namespace
}  // namespace wl::imaging
