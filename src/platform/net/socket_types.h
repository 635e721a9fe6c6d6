/*
 * Enumerations for the socket control's protocol, connection state and error numbers. Each has a
 * fixed 32-bit underlying type, and the errors are cast to plain int32 values when they reach the
 * error handler.
 */
#pragma once
#include <cstdint>

namespace wl::net {

enum class SocketProtocol : std::int32_t {
  Tcp = 0,
  Udp = 1,
};

enum class SocketState : std::int32_t {
  Closed = 0,
  Open = 1,
  Listening = 2,
  ConnectionPending = 3,
  ResolvingHost = 4,
  HostResolved = 5,
  Connecting = 6,
  Connected = 7,
  Closing = 8,
  Error = 9,
};

// Numbers passed to the error handler.
enum class SocketError : std::int32_t {
  InvalidArgument = 10022,
  DestinationRequired = 10039,
  MessageTooBig = 10040,
  AddressInUse = 10048,
  AddressNotAvailable = 10049,
  NetworkUnreachable = 10051,
  ConnectionAborted = 10053,
  ConnectionReset = 10054,
  NoBufferSpace = 10055,
  TimedOut = 10060,
  ConnectionRefused = 10061,
  HostUnreachable = 10065,
  HostNotFound = 11001,
  WrongState = 40006,
  InvalidOperation = 40020,
  Other = 40099,
};

}  // namespace wl::net
