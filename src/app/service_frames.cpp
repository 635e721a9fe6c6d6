/*
 * Builds the service panel's fixed-size frames and converts between the panel's box texts and
 * frame bytes. Frame lays out the header and the data, and FinishFrame fills the check bytes from
 * AddCheckSum's "X|S" text, split and parsed back. IoByte, OutputFlags and UserCodeNumbers turn
 * box texts into data bytes and refuse texts that do not fit. ReadIoReply and ReadUserCodeReply
 * turn reply bytes back into box texts.
 */
#include "app/service_frames.h"

#include <cstddef>
#include <initializer_list>
#include <vector>

#include "app/text_fields.h"
#include "platform/net/ipv4_address.h"

namespace wl::app {
namespace {

constexpr std::uint8_t kFrameStart = 0x8F;
constexpr std::uint8_t kIoCommand = 0xB5;
constexpr std::uint8_t kUserCodeCommand = 0xB6;
constexpr std::uint8_t kRead = 0x01;
constexpr std::uint8_t kWrite = 0x02;
constexpr std::uint8_t kWriteFlag = 0x03;

bool IsContinuationByte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// The ASCII digit at the 1-based character position of a UTF-8 text; nothing
// for any other character and beyond the text's end.
std::optional<int> DigitAt(std::string_view text, std::size_t position) {
  // Counts only bytes that start a character, so a multi-byte character takes one position and its
  // lead byte is never taken for a digit.
  std::size_t character = 0;
  for (const char byte : text) {
    if (IsContinuationByte(byte)) continue;
    if (++character == position) {
      if (byte >= '0' && byte <= '9') return byte - '0';
      return std::nullopt;
    }
  }
  return std::nullopt;
}

// Steps 2 and 3 of every sender: the check bytes from AddCheckSum's text.
template <std::size_t N>
void FinishFrame(std::array<std::uint8_t, N>& frame) {
  const std::string checks = AddCheckSum(frame);
  const std::vector<std::string_view> parts = SplitText(checks, '|');
  // AddCheckSum has already written both bytes; they are written again from its decimal text, with
  // 0 for a part that does not parse.
  frame[N - 2] = net::ParseDecimalOctet(parts.front()).value_or(0);
  frame[N - 1] = net::ParseDecimalOctet(parts.back()).value_or(0);
}

template <std::size_t N>
std::array<std::uint8_t, N> Frame(std::uint8_t command, std::uint8_t subCommand,
                                  std::initializer_list<std::uint8_t> data) {
  static_assert(N >= 7 && N <= 11);
  // Byte 1 counts the bytes after it, N - 2, so a 9-byte Set H/L frame carries 7; bytes not listed
  // start at zero, the check bytes among them.
  std::array<std::uint8_t, N> frame{kFrameStart, static_cast<std::uint8_t>(N - 2), command, 0x00, subCommand};
  // Data starts at index 5: with N at most 11 there is room for four data bytes before the two
  // check bytes.
  std::size_t at = 5;
  for (const std::uint8_t byte : data) frame[at++] = byte;
  FinishFrame(frame);
  return frame;
}

}  // namespace

std::string AddCheckSum(std::span<std::uint8_t> frame) {
  unsigned x = 0xFF;
  unsigned s = 0;
  for (std::size_t i = 2; i + 2 < frame.size(); ++i) {
    x ^= frame[i];
    s += frame[i];
  }
  // For the Get I/O frame 8F 05 B5 00 01 X = 0xFF ^ 0xB5 ^ 0x00 ^ 0x01 = 75 and S = (181 + 0 + 1 +
  // 75) mod 256 = 1, giving "75|1".
  s = (s + x) % 256;
  // Below two bytes the loop does not run either, so only the text "255|255" is produced.
  if (frame.size() >= 2) {
    frame[frame.size() - 2] = static_cast<std::uint8_t>(x);
    frame[frame.size() - 1] = static_cast<std::uint8_t>(s);
  }
  return std::to_string(x) + "|" + std::to_string(s);
}

std::int16_t BitStr2Dec(std::string_view ls_BitStr) {
  int result = 0;
  for (int i = 0; i < 8; ++i) {
    // Position 8 - i carries bit i, so the first character weighs 128 and the eighth 1: "10000001"
    // gives 129.
    result += (1 << i) * DigitAt(ls_BitStr, static_cast<std::size_t>(8 - i)).value_or(0);
  }
  return static_cast<std::int16_t>(result);
}

std::string Dec2BitStr(std::int16_t& value, std::array<std::string, 8>& bits) {
  int rest = value;
  // Each step keeps the quotient by 2^i as the digit and goes on with the remainder: 200 gives
  // "11001000".
  for (int i = 7; i >= 1; --i) {
    bits[static_cast<std::size_t>(i)] = std::to_string(rest / (1 << i));
    rest %= 1 << i;
  }
  bits[0] = std::to_string(rest % 2);
  value = static_cast<std::int16_t>(rest);
  std::string text;
  for (int i = 7; i >= 0; --i) text += bits[static_cast<std::size_t>(i)];
  return text;
}

GetIoFrame BuildGetIoFrame() { return Frame<7>(kIoCommand, kRead, {}); }

SetIoFrame BuildSetIoFrame(std::uint8_t io) { return Frame<8>(kIoCommand, kWrite, {io}); }

SetHlFrame BuildSetHlFrame(std::uint8_t channel, std::uint8_t flag) {
  return Frame<9>(kIoCommand, kWriteFlag, {channel, flag});
}

GetUserCodeFrame BuildGetUserCodeFrame() { return Frame<7>(kUserCodeCommand, kRead, {}); }

SetUserCodeFrame BuildSetUserCodeFrame(std::uint8_t u0, std::uint8_t u1) {
  return Frame<11>(kUserCodeCommand, kWrite, {u0, u1, u1, u0});
}

std::optional<std::uint8_t> IoByte(std::string_view bitText) {
  const std::int16_t value = BitStr2Dec(bitText);
  // A digit from 2 to 9 pushes the value past 255, as "90000000" gives 1152, and such a text has
  // no I/O byte.
  if (value < 0 || value > 255) return std::nullopt;
  return static_cast<std::uint8_t>(value);
}

std::optional<std::array<std::uint8_t, kOutputFlags>> OutputFlags(std::string_view flagText) {
  std::array<std::uint8_t, kOutputFlags> flags{};
  for (std::size_t channel = 1; channel <= flags.size(); ++channel) {
    const std::optional<int> digit = DigitAt(flagText, channel);
    // Each of the first eight characters must be an ASCII digit, and a shorter text fails at its
    // first missing position; digits above 1 are passed on as they are.
    if (!digit) return std::nullopt;
    flags[channel - 1] = static_cast<std::uint8_t>(*digit);
  }
  return flags;
}

std::optional<std::array<std::uint8_t, 2>> UserCodeNumbers(std::string_view userCodeText) {
  const std::string trimmed = TrimBlanks(userCodeText);
  std::array<std::uint8_t, 2> numbers{};
  std::size_t found = 0;
  for (const std::string_view part : SplitText(trimmed, ' ')) {
    // Empty parts are skipped, so several blanks between numbers count as one.
    if (part.empty()) continue;
    const std::optional<std::uint8_t> number = net::ParseDecimalOctet(part);
    if (!number) return std::nullopt;
    numbers[found++] = *number;
    // Returns as soon as two numbers are found, so later parts are never parsed, even ones that
    // would fail.
    if (found == numbers.size()) return numbers;
  }
  return std::nullopt;
}

IoReplyTexts ReadIoReply(std::span<const std::uint8_t> reply) {
  IoReplyTexts texts;
  std::array<std::string, 8> scratch;
  // Each text is made only when the reply reaches its byte: a 6-byte reply gives the I/O text but
  // no flags text.
  if (reply.size() > 5) {
    std::int16_t value = reply[5];
    texts.io = Dec2BitStr(value, scratch);
  }
  if (reply.size() > 6) {
    std::int16_t value = reply[6];
    texts.flags = Dec2BitStr(value, scratch);
  }
  return texts;
}

std::optional<std::string> ReadUserCodeReply(std::span<const std::uint8_t> reply) {
  if (reply.size() < 7) return std::nullopt;
  return std::to_string(reply[5]) + " " + std::to_string(reply[6]);
}

}  // namespace wl::app
