#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace wl::app {

// The service panel's frames: 0x8F, the number of bytes after this one, the
// command (0xB5 I/O, 0xB6 user code), 0x00, the sub-command (1 read, 2 write,
// 3 write one output flag), up to four data bytes, then the check bytes X
// and S.
using GetIoFrame = std::array<std::uint8_t, 7>;
using SetIoFrame = std::array<std::uint8_t, 8>;
using SetHlFrame = std::array<std::uint8_t, 9>;
using GetUserCodeFrame = std::array<std::uint8_t, 7>;
using SetUserCodeFrame = std::array<std::uint8_t, 11>;

inline constexpr int kOutputFlags = 8;

// X starts at 0xFF and S at 0; over the bytes from index 2 to the last data
// byte (index size - 3) X := X xor byte and S := S + byte; then
// S := (S + X) mod 256. X goes into the second-last byte and S into the last
// one; the result is "X|S" in decimal. Bytes 0 and 1 are not covered. A frame
// shorter than 2 bytes is left as it is.
std::string AddCheckSum(std::span<std::uint8_t> frame);

// The bit text's value: the first character is bit 7, the eighth bit 0; a
// digit counts with its value (so 2 to 9 can take the result above 255), a
// position beyond the text's end and any other character count 0, characters
// after the eighth are not read. Texts are UTF-8; positions count characters.
std::int16_t BitStr2Dec(std::string_view ls_BitStr);

// Eight digits, most significant first: bits[7] := value \ 128,
// value := value mod 128, and so on down to bits[0] := value mod 2, with
// truncating division. For 0 to 255 the digits are 0 or 1. value is left at
// its last remainder.
std::string Dec2BitStr(std::int16_t& value, std::array<std::string, 8>& bits);

GetIoFrame BuildGetIoFrame();
SetIoFrame BuildSetIoFrame(std::uint8_t io);
// channel 1 to 8.
SetHlFrame BuildSetHlFrame(std::uint8_t channel, std::uint8_t flag);
GetUserCodeFrame BuildGetUserCodeFrame();
// Carries u0 u1 u1 u0.
SetUserCodeFrame BuildSetUserCodeFrame(std::uint8_t u0, std::uint8_t u1);

// What the panel's boxes give for a frame; nothing when the text does not
// fit the frame's bytes.
// The I/O byte of a bit text, when its value is 0 to 255.
std::optional<std::uint8_t> IoByte(std::string_view bitText);
// The eight output flags: the first eight characters, each a digit.
std::optional<std::array<std::uint8_t, kOutputFlags>> OutputFlags(std::string_view flagText);
// The first two blank-separated numbers of the trimmed text, each 0 to 255
// in decimal digits; further numbers are not read.
std::optional<std::array<std::uint8_t, 2>> UserCodeNumbers(std::string_view userCodeText);

// The box texts of the replies, as far as the reply's bytes reach.
struct IoReplyTexts {
  std::optional<std::string> io;     // from byte 5
  std::optional<std::string> flags;  // from byte 6
};
IoReplyTexts ReadIoReply(std::span<const std::uint8_t> reply);
// Byte 5, a blank and byte 6 in decimal; only from a reply of 7 bytes or more.
std::optional<std::string> ReadUserCodeReply(std::span<const std::uint8_t> reply);

}  // namespace wl::app
