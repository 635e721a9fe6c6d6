/*
 * Pins the byte layout of the device commands and the two text-to-byte readers behind them. The IP
 * frame is 12 bytes of text, then IP, 0x20, mask, 0x20 and MAC; the MAC frame has a 13-byte text
 * part, then new MAC, 0x20, mask, 0x20 and old MAC.
 */
#include "app/device_commands.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace wl::app {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies the half-open range [from, to).
template <std::size_t N>
Bytes Slice(const std::array<std::uint8_t, N>& bytes, std::size_t from, std::size_t to) {
  return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.begin() + static_cast<std::ptrdiff_t>(to));
}

Bytes Ascii(const std::string& text) { return Bytes(text.begin(), text.end()); }

TEST(DeviceCommands, FixedCommandsAreTheirTextWithoutTerminator) {
  const auto discovery = BuildDiscoveryCommand();
  EXPECT_EQ(Bytes(discovery.begin(), discovery.end()), Ascii("QK GET DEVICE"));
  const auto jtag = BuildJtagCommand();
  EXPECT_EQ(Bytes(jtag.begin(), jtag.end()), Ascii("QK JTAG"));
}

TEST(DeviceCommands, ChangeIpPacksTheWorkedExample) {
  const auto command = BuildChangeIpCommand("192.168.1.20", "255.255.255.0", "00 11 22 AA BB CC");
  EXPECT_EQ(Slice(command, 0, 12), Ascii("QK CHANG IP "));
  EXPECT_EQ(Slice(command, 12, 28),
            (Bytes{0xC0, 0xA8, 0x01, 0x14, 0x20, 0xFF, 0xFF, 0xFF, 0x00, 0x20, 0x00, 0x11, 0x22, 0xAA, 0xBB, 0xCC}));
}

TEST(DeviceCommands, ChangeIpWithEmptyBoxesStillFillsTheFrame) {
  const auto command = BuildChangeIpCommand("", "", "");
  EXPECT_EQ(Slice(command, 12, 28), (Bytes{0, 0, 0, 0, 0x20, 0, 0, 0, 0, 0x20, 0, 0, 0, 0, 0, 0}));
}

TEST(DeviceCommands, ChangeMacAlwaysBeginsTheNewMacWith0001) {
  const auto command = BuildChangeMacCommand("12 34 56 78 9A BC", "255.255.0.0", "00 1A 2B 03 04 05");
  EXPECT_EQ(Slice(command, 0, 13), Ascii("QK CHANG MAC "));
  // The first two bytes of the new MAC become 00 01 whatever was typed (12 34 turns into 00 01);
  // the rest follows the same frame as CHANG IP.
  EXPECT_EQ(Slice(command, 13, 31), (Bytes{0x00, 0x01, 0x56, 0x78, 0x9A, 0xBC, 0x20, 0xFF, 0xFF, 0x00, 0x00, 0x20,
                                           0x00, 0x1A, 0x2B, 0x03, 0x04, 0x05}));
}

TEST(DeviceCommands, ChangeMacFromTheRandomStepAndTheUnchosenOldMac) {
  const auto command = BuildChangeMacCommand("0 1 00 7D 38 98", "", "MAC");
  EXPECT_EQ(Slice(command, 13, 19), (Bytes{0x00, 0x01, 0x00, 0x7D, 0x38, 0x98}));
  EXPECT_EQ(Slice(command, 25, 31), (Bytes{0, 0, 0, 0, 0, 0}));  // "MAC" reads 22*16+10 = 362: no byte
}

struct DecimalCase {
  std::string text;
  std::array<std::uint8_t, 4> bytes;
};

void PrintTo(const DecimalCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class DecimalFieldTest : public testing::TestWithParam<DecimalCase> {};

TEST_P(DecimalFieldTest, FillsEachByteFromItsPart) { EXPECT_EQ(DecimalField(GetParam().text), GetParam().bytes); }

INSTANTIATE_TEST_SUITE_P(
    Texts, DecimalFieldTest,
    testing::Values(DecimalCase{"10.0.0", {10, 0, 0, 0}}, DecimalCase{"", {0, 0, 0, 0}},
                    DecimalCase{"256.1.2.3", {0, 1, 2, 3}}, DecimalCase{"ab.1.2.3", {0, 1, 2, 3}},
                    DecimalCase{"1..3.4", {1, 0, 3, 4}}, DecimalCase{" 7 .8. 9 .10", {7, 8, 9, 10}},
                    DecimalCase{"192.168.001.010", {192, 168, 1, 10}},  // leading zeros, never octal
                    DecimalCase{"1.2.3.4.5", {1, 2, 3, 4}}, DecimalCase{"1 2.3.4.5", {0, 3, 4, 5}},
                    DecimalCase{"-1.+2.3e0.0x4", {0, 0, 0, 0}}, DecimalCase{"QQQ.VX.ZRP.KJ", {0, 0, 0, 0}},
                    DecimalCase{"99999999999999999999.1.1.1", {0, 1, 1, 1}}));

struct HexFieldCase {
  std::string text;
  std::size_t part;
  std::uint8_t byte;
};

void PrintTo(const HexFieldCase& c, std::ostream* out) { *out << '"' << c.text << "\" part " << c.part; }

class HexFieldTest : public testing::TestWithParam<HexFieldCase> {};

TEST_P(HexFieldTest, ReadsThePartThroughHex2Dec) {
  EXPECT_EQ(HexFieldByte(GetParam().text, GetParam().part), GetParam().byte);
}

INSTANTIATE_TEST_SUITE_P(Texts, HexFieldTest,
                         testing::Values(HexFieldCase{"A", 0, 0x0A}, HexFieldCase{"ABC", 0, 0xAB},
                                         HexFieldCase{"0a", 0, 0x2A}, HexFieldCase{"G1", 0, 0},
                                         HexFieldCase{"11  22", 1, 0}, HexFieldCase{"11  22", 2, 0x22},
                                         HexFieldCase{"11 22", 5, 0}, HexFieldCase{"", 0, 0}));

}  // namespace
}  // namespace wl::app
