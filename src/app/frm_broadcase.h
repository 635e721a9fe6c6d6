#pragma once
#include <QIcon>
#include <QImage>
#include <QWidget>
#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "controls/lumen_button/lumen_button.h"
#include "platform/net/winsock_control.h"
#include "platform/shell/desktop_shell.h"
#include "platform/ui/qt_timer.h"
#include "platform/ui/random_generator.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace wl::ui {
class ControlWidget;
class ListBox;
class MessageBoxes;
class SingleInstance;
class StretchedImage;
}  // namespace wl::ui

namespace wl::app {

class BroadcastController;
class FrmBroadcasePanelView;
class FrmBroadcaseView;
class ServicePanel;
class WinsockDeviceSocket;

// The application title, by which a second start finds the running instance.
inline constexpr std::string_view kApplicationTitle = "QK Wirelark";

// The program's only window: the device list and edit boxes, eight
// LumenButton instances as title bar, exit button, command buttons and version
// strip, the socket, two timers, the labels, the stretched background and the
// hidden service panel. Coordinates in comments and tables are twips; the
// window works in pixels at 15 twips each.
class FrmBroadcase final : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kTwipsPerPixel = 15;
  static constexpr int kClientWidthTwips = 9465;
  static constexpr int kClientHeightTwips = 6000;
  static constexpr int kImageHeightTwips = 5955;
  static constexpr int kServiceImageHeightTwips = 6675;  // Image1 in the service mode

  // The background picture, and the same stretched to Image1's first size.
  struct BackgroundPicture {
    QImage picture;
    QImage stretched;
  };
  // Starts decoding the background picture on a worker thread. That needs no
  // application object: the program starts it first of all, so that it runs
  // while the application connects to the display.
  static std::future<BackgroundPicture> StartBackgroundDecode();

  // Creates every control and restores the buttons' stored values. Timer1
  // runs from here on; the socket stays closed. The background comes from
  // the decoding handed in, or from one the window starts itself.
  FrmBroadcase(ui::MessageBoxes& messageBoxes, ui::SingleInstance& instance,
               std::future<BackgroundPicture> background = {});
  ~FrmBroadcase() override;

  // The load handler: centres the window on the screen by its outer size,
  // checks for a running instance and seeds the random generator. False when
  // another instance runs: the program is to end without showing the window.
  bool Form_Load();
  // The families the window lays text out in while it is built, in the
  // order it first uses them: the font a button's surface starts with, then
  // its controls' fonts.
  static std::vector<std::string> FontFamilies();
  // The program's icon (wirelark.ico), in its small and its large size.
  static QIcon ProgramIcon();

  // X and Y of the pending press on lbCaption, 0 when there is none.
  std::int16_t fi_MouseX = 0;
  std::int16_t fi_MouseY = 0;

  // Whether the MAC row (below the normal client area) takes the focus, by
  // Tab or otherwise: only while the service mode is open.
  void SetMacRowReachable(bool reachable);

  // Controls, by their names.
  ui::StretchedImage* Image1() const { return Image1_; }
  controls::LumenButton& lbCaption() { return *lbCaption_.button; }
  controls::LumenButton& buttonExit() { return *buttonExit_.button; }
  controls::LumenButton& buttonGet() { return *buttonGet_.button; }
  controls::LumenButton& buttonModify() { return *buttonModify_.button; }
  controls::LumenButton& LumenButton1() { return *LumenButton1_.button; }
  controls::LumenButton& LumenButton2() { return *LumenButton2_.button; }
  controls::LumenButton& lbJTAG() { return *lbJTAG_.button; }
  controls::LumenButton& buttonModifyMAC() { return *buttonModifyMAC_.button; }
  // The button hosted under that name, or nullptr.
  controls::LumenButton* FindButton(std::string_view name);
  ui::ListBox* listIP() const { return listIP_; }
  QLineEdit* txtGetIP() const { return txtGetIP_; }
  QLineEdit* txtGetMask() const { return txtGetMask_; }
  QLineEdit* txtGetMAC() const { return txtGetMAC_; }
  QLineEdit* txtOldMAC() const { return txtOldMAC_; }
  QCheckBox* chkRandom() const { return chkRandom_; }
  QPushButton* cmdConnect() const { return cmdConnect_; }
  QLabel* lblStatus() const { return lblStatus_; }
  QLineEdit* txtIO() const { return txtIO_; }
  QPushButton* cmdGetIO() const { return cmdGetIO_; }
  QPushButton* cmdSetIO() const { return cmdSetIO_; }
  QLineEdit* txtHL() const { return txtHL_; }
  QPushButton* cmdSetHL() const { return cmdSetHL_; }
  QLineEdit* txtUserCode() const { return txtUserCode_; }
  QPushButton* cmdGetUserCode() const { return cmdGetUserCode_; }
  QPushButton* cmdSetUserCode() const { return cmdSetUserCode_; }
  ui::QtTimer& Timer1() { return Timer1_; }
  ui::QtTimer& Timer2() { return Timer2_; }
  net::WinsockControl& Winsock3() { return Winsock3_; }
  ui::RandomGenerator& Random() { return random_; }

  // The device protocol, device list, edit boxes and service mode behind
  // this window's handlers; the name of the last request (fs_Command)
  // is Devices().Exchange().Command().
  BroadcastController& Devices() { return *devices_; }
  // The service panel behind the handlers of its invisible controls.
  ServicePanel& Panel() { return *panel_; }
  // Where a double click on a device line opens its web page (the desktop
  // by default).
  void SetShell(sys::Shell& shell);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // A LumenButton and the control host that gives it its window.
  struct ButtonSite {
    ui::ControlWidget* widget = nullptr;
    std::unique_ptr<controls::LumenButton> button;
  };

  void CreateControls();
  void CreateButtons();
  ButtonSite CreateButton(std::string_view name, const class DesignData& design);
  void SetTabOrder();
  void CreateDevices();
  void ConnectEvents();
  void LoadWindowPictures();
  void BringToFront();

  bool CheckPrevInstance(QWidget& window);

  // Event handlers of this window's controls.
  void lbCaption_MouseDown(std::int16_t& Button, std::int16_t& Shift, float& X, float& Y);
  void lbCaption_MouseUp(std::int16_t& Button, std::int16_t& Shift, float& X, float& Y);
  void buttonExit_Click();

  // Handlers of the device protocol, the device list, the edit boxes and the
  // service mode (they hand over to Devices()), and of the service panel
  // (they hand over to Panel()).
  void buttonGet_Click();
  void buttonModify_Click();
  void buttonModifyMAC_Click();
  void lbJTAG_Click();
  void LumenButton2_Click();
  void listIP_Click();
  void listIP_DblClick();
  void txtGetIP_KeyPress(std::int16_t& KeyAscii);
  void Timer1_Timer();
  void Timer2_Timer();
  void Winsock3_DataArrival(std::int32_t bytesTotal);
  void cmdConnect_Click();
  void cmdGetIO_Click();
  void cmdSetIO_Click();
  void cmdSetHL_Click();
  void cmdGetUserCode_Click();
  void cmdSetUserCode_Click();

  ui::MessageBoxes& messageBoxes_;
  ui::SingleInstance& instance_;
  ui::RandomGenerator random_;

  ui::StretchedImage* Image1_ = nullptr;
  ButtonSite lbCaption_;
  ButtonSite buttonExit_;
  ButtonSite buttonGet_;
  QLabel* Label1_ = nullptr;
  QLabel* Label2_ = nullptr;
  QLabel* Label3_ = nullptr;
  ui::ListBox* listIP_ = nullptr;
  QLabel* Label5_ = nullptr;
  QLineEdit* txtGetIP_ = nullptr;
  QLabel* Label4_ = nullptr;
  QLineEdit* txtGetMask_ = nullptr;
  ButtonSite buttonModify_;
  ButtonSite LumenButton1_;
  ButtonSite LumenButton2_;
  ButtonSite lbJTAG_;
  QCheckBox* chkRandom_ = nullptr;
  QLabel* Label10_ = nullptr;
  QLabel* Label9_ = nullptr;
  QLineEdit* txtGetMAC_ = nullptr;
  ButtonSite buttonModifyMAC_;
  QPushButton* cmdConnect_ = nullptr;
  QLabel* lblStatus_ = nullptr;
  QLabel* Label7_ = nullptr;
  QLineEdit* txtIO_ = nullptr;
  QPushButton* cmdGetIO_ = nullptr;
  QPushButton* cmdSetIO_ = nullptr;
  QLabel* Label6_ = nullptr;
  QLineEdit* txtHL_ = nullptr;
  QPushButton* cmdSetHL_ = nullptr;
  QLabel* Label8_ = nullptr;
  QLineEdit* txtUserCode_ = nullptr;
  QPushButton* cmdGetUserCode_ = nullptr;
  QPushButton* cmdSetUserCode_ = nullptr;
  QLabel* lblOldMAC_ = nullptr;
  QLineEdit* txtOldMAC_ = nullptr;
  ui::QtTimer Timer1_{500};
  ui::QtTimer Timer2_{3000};
  net::WinsockControl Winsock3_;

  sys::DesktopShell desktopShell_;
  std::unique_ptr<FrmBroadcaseView> deviceView_;
  std::unique_ptr<WinsockDeviceSocket> deviceSocket_;
  std::unique_ptr<BroadcastController> devices_;
  std::unique_ptr<FrmBroadcasePanelView> panelView_;
  std::unique_ptr<ServicePanel> panel_;
};

}  // namespace wl::app
