/*
 * Tests that dotted-decimal parsing accepts exactly four decimal parts from 0 to 255, reading
 * leading zeros as decimal and allowing surrounding spaces, and rejects any other text. It also
 * checks that host resolution refuses the short and hex numeric forms, and that an address
 * survives network byte order and prints without padding.
 */
#include "platform/net/ipv4_address.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace wl::net {
namespace {

struct DottedCase {
  std::string text;
  std::optional<Ipv4Address> expected;
};

// Gives gtest the quoted text as each case's printed value in failure output.
void PrintTo(const DottedCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class DottedDecimal : public testing::TestWithParam<DottedCase> {};

TEST_P(DottedDecimal, ReadsEveryPartAsDecimal) {
  // Every listed text has a definite outcome: an address for the valid forms, nullopt for the
  // rest.
  EXPECT_EQ(ParseDottedDecimal(GetParam().text), GetParam().expected) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, DottedDecimal,
    testing::Values(DottedCase{"192.168.001.010", Ipv4Address{{192, 168, 1, 10}}},
                    DottedCase{"010.077.000.011", Ipv4Address{{10, 77, 0, 11}}},  // never octal
                    DottedCase{"008.009.0.0", Ipv4Address{{8, 9, 0, 0}}},          // invalid octal digits
                    DottedCase{"255.255.255.255", Ipv4Address{{255, 255, 255, 255}}},
                    DottedCase{"  10.0.0.1 ", Ipv4Address{{10, 0, 0, 1}}},
                    DottedCase{"0000010.1.1.1", Ipv4Address{{10, 1, 1, 1}}},
                    DottedCase{"256.1.1.1", std::nullopt}, DottedCase{"1.2.3", std::nullopt},
                    DottedCase{"1.2.3.4.5", std::nullopt}, DottedCase{"1..3.4", std::nullopt},
                    DottedCase{"1.2.3.", std::nullopt}, DottedCase{"0x7f.0.0.1", std::nullopt},
                    DottedCase{"1.2.3.-4", std::nullopt}, DottedCase{"1.2 .3.4", std::nullopt},
                    DottedCase{"", std::nullopt}, DottedCase{"99999999999999999999.1.1.1", std::nullopt}));

TEST(ResolveHost, RefusesNumericFormsThatAreNotFourDecimalParts) {
  // The resolver would read these as 10.0.0.1, 127.0.0.1 and 8.0.0.8.
  for (const char* text : {"10.1", "0x7f.1", "134217736"}) {
    EXPECT_EQ(ResolveHost(text), std::nullopt) << text;
  }
  // Padded decimal still resolves, read the same way as ParseDottedDecimal reads it.
  EXPECT_EQ(ResolveHost("192.168.001.010"), (Ipv4Address{{192, 168, 1, 10}}));
}

TEST(Ipv4Address, RoundTripsThroughNetworkOrder) {
  const Ipv4Address address{{192, 168, 1, 10}};
  // FromNetworkOrder must exactly undo NetworkOrder, and ToString drops the leading zeros.
  EXPECT_EQ(Ipv4Address::FromNetworkOrder(address.NetworkOrder()), address);
  EXPECT_EQ(address.ToString(), "192.168.1.10");
}

}  // namespace
}  // namespace wl::net
