/*
 * Checks the list actions reached through the controller: choosing a line copies its IP, mask and
 * MAC into the boxes and the old-MAC box, WebAddress turns the listed IP into a URL, a double
 * click asks the shell to open it, and an IP key press sets the masking of the IP and mask boxes.
 */
#include "app/device_list_actions.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "controller_fixture.h"

namespace wl::app {
namespace {

using test::ControllerFixture;
using test::DeviceLineText;

TEST(DeviceListActionsTest, ChoosingALineFillsTheBoxesAndTheOldMac) {
  ControllerFixture f;
  f.view.lines = {DeviceLineText("192.168.001.010", "255.255.255.000", "00 1A 2B 03 04 05"),
                  DeviceLineText("010.000.000.001", "255.000.000.000", "AA BB CC DD EE FF")};
  f.view.SelectLine(1);
  f.controller.ListClicked();
  EXPECT_EQ(f.view.Text(EditBox::Ip), "010.000.000.001");
  EXPECT_EQ(f.view.Text(EditBox::Mask), "255.000.000.000");
  EXPECT_EQ(f.view.Text(EditBox::Mac), "AA BB CC DD EE FF");
  EXPECT_EQ(f.view.Text(EditBox::OldMac), "AA BB CC DD EE FF");
}

TEST(DeviceListActionsTest, WebAddressDropsLeadingZerosAndNeedsFourParts) {
  // Each part loses leading zeros and keeps only its leading digits (12ab gives 12, x gives 0),
  // parts past four are dropped, a digit run too long for any integer is kept as written, and
  // fewer than four parts or blank text give no address.
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"192.168.001.010", "http://192.168.1.10"},
      {"010.000.000.007", "http://10.0.0.7"},
      {" 192.168.1.10 ", "http://192.168.1.10"},
      {"12ab.x.3.4.5", "http://12.0.3.4"},
      {"000.0.00.1", "http://0.0.0.1"},
      {"99999999999999999999.1.2.3", "http://99999999999999999999.1.2.3"},
      {"1.2.3", std::nullopt},
      {"", std::nullopt},
      {"    ", std::nullopt},
  };
  for (const auto& [text, address] : cases) {
    EXPECT_EQ(DeviceListActions::WebAddress(text), address) << '"' << text << '"';
  }
}

TEST(DeviceListActionsTest, DoubleClickOpensTheAddressAsOneArgument) {
  ControllerFixture f;
  f.view.SetText(EditBox::Ip, "192.168.001.010");
  f.controller.ListDoubleClicked();
  ASSERT_EQ(f.shell.Requests().size(), 1u);
  const sys::ShellRequest& request = f.shell.Requests()[0];
  EXPECT_EQ(request.operation, "open");
  EXPECT_EQ(request.file, "http://192.168.1.10");
  EXPECT_EQ(request.parameters, "");
  EXPECT_EQ(request.directory, "");
  EXPECT_EQ(request.show_command, 5);
  EXPECT_EQ(request.window, f.view.WindowHandle());

  // A blank IP gives no web address, so no second shell request is made.
  f.view.SetText(EditBox::Ip, "  ");
  f.controller.ListDoubleClicked();
  EXPECT_EQ(f.shell.Requests().size(), 1u);
}

TEST(DeviceListActionsTest, KeyPressMasksBothBoxesByTheFirstCharacter) {
  struct Case {
    const char* text;
    char mask;
  };
  // The mask follows the first character already in the IP box, not the key pressed: a leading
  // digit gives the null character, anything else, including '.' and a non-ASCII byte, gives '*'.
  const Case cases[] = {{"q", '*'}, {"1", '\0'}, {"9abc", '\0'}, {".1", '*'}, {"\xC3\xA9", '*'}};
  for (const Case& c : cases) {
    ControllerFixture f;
    f.view.SetPasswordChar(EditBox::Ip, 'x');
    f.view.SetPasswordChar(EditBox::Mask, 'x');
    f.view.SetText(EditBox::Ip, c.text);
    f.controller.IpKeyPressed('a');
    EXPECT_EQ(f.view.PasswordChar(EditBox::Ip), c.mask) << c.text;
    EXPECT_EQ(f.view.PasswordChar(EditBox::Mask), c.mask) << c.text;
  }
  ControllerFixture f;
  f.view.SetPasswordChar(EditBox::Ip, '*');
  f.controller.IpKeyPressed('1');  // the box is still empty: nothing changes
  EXPECT_EQ(f.view.PasswordChar(EditBox::Ip), '*');
}

}  // namespace
}  // namespace wl::app
