/*
 * Checks the 16-byte device record and the list line built from it. DeviceLine pads each IP and
 * mask octet to three digits and adds the MAC in spaced hex, and it returns nothing for records
 * under 16 bytes. Parse splits the same bytes into MAC, IP and mask.
 */
#include "app/device_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wl::app {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Bytes 0–5 are the MAC, 6–7 appear nowhere in the line, 8–11 are the IP and 12–15 the mask.
const Bytes kRecord{0x00, 0x1A, 0x2B, 0x03, 0x04, 0x05, 0x77, 0x77, 192, 168, 1, 10, 255, 255, 255, 0};
const std::string kLine = "192.168.001.010     |     255.255.255.000     |     00 1A 2B 03 04 05";

TEST(DeviceRecord, LineOfTheWorkedExample) {
  const auto line = DeviceLine(kRecord);
  ASSERT_TRUE(line);
  EXPECT_EQ(*line, kLine);
  EXPECT_EQ(line->size(), kDeviceLineLength);
  // The line is 69 characters long: a 15-character IP, five spaces and the bar at 20, then five
  // spaces, the mask and five spaces before the bar at 46.
  EXPECT_EQ((*line)[20], '|');
  EXPECT_EQ((*line)[46], '|');
}

TEST(DeviceRecord, ShortRecordGivesNoLineLongerUsesTheFirstSixteenBytes) {
  EXPECT_FALSE(DeviceLine(std::span(kRecord).first(15)));
  EXPECT_FALSE(DeviceLine({}));
  Bytes longer = kRecord;
  longer.insert(longer.end(), {0xDE, 0xAD, 0xBE, 0xEF});
  EXPECT_EQ(DeviceLine(longer), kLine);
}

TEST(DeviceRecord, ParseTakesMacIpAndMask) {
  const auto record = DeviceRecord::Parse(kRecord);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->mac, (std::array<std::uint8_t, 6>{0x00, 0x1A, 0x2B, 0x03, 0x04, 0x05}));
  EXPECT_EQ(record->ip, (std::array<std::uint8_t, 4>{192, 168, 1, 10}));
  EXPECT_EQ(record->mask, (std::array<std::uint8_t, 4>{255, 255, 255, 0}));
}

TEST(DeviceRecord, MacTextCoversTheBytesPresent) {
  EXPECT_EQ(MacText(std::span(kRecord).first(3)), "00 1A 2B");
  EXPECT_EQ(MacText({}), "");
  // Only six bytes are used, so the seventh, 0x40, is dropped.
  EXPECT_EQ(MacText(Bytes{0xAB, 0xCD, 0xEF, 0x10, 0x20, 0x30, 0x40}), "AB CD EF 10 20 30");
}

TEST(DeviceRecord, ExtremeOctetsKeepTheirThreeDigits) {
  EXPECT_EQ(FormatDeviceLine({0, 0, 0, 0}, {255, 255, 255, 255}, "FF FF FF FF FF FF"),
            "000.000.000.000     |     255.255.255.255     |     FF FF FF FF FF FF");
}

}  // namespace
}  // namespace wl::app
