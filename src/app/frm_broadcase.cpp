/*
 * Builds and runs the program's single window: a fixed-size widget whose controls are placed from
 * twip rectangles converted to pixels at 15 twips each, with eight buttons hosted in control
 * widgets and restored from a design resource, plain labels, boxes and a list, a background
 * picture decoded on a pool thread, and a hidden service panel. The constructor's order matters:
 * the decode is started or handed in first, then controls and buttons are built, the window font
 * set, tab order and focus rules applied, and the controller objects created. Only after that are
 * handlers connected and the decoded picture waited for. Click, timer, socket and key handlers
 * hand straight to BroadcastController or ServicePanel; the window itself handles only dragging by
 * the caption, exiting, centring and the running-instance check.
 */
#include "app/frm_broadcase.h"

#include <QCheckBox>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QThreadPool>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <future>
#include <limits>

#include "app/broadcast_controller.h"
#include "app/design_data.h"
#include "app/frm_broadcase_panel_view.h"
#include "app/frm_broadcase_view.h"
#include "app/service_panel.h"
#include "app/service_settings.h"
#include "app/winsock_device_socket.h"
#include "imaging/c_bitmap32.h"
#include "platform/gdi/std_font.h"
#include "platform/gdi/text_renderer.h"
#include "platform/system/clock.h"
#include "platform/ui/control_widget.h"
#include "platform/ui/list_box.h"
#include "platform/ui/message_box.h"
#include "platform/ui/single_instance.h"
#include "platform/ui/stretched_image.h"
#include "platform/ui/text_box.h"

namespace wl::app {
namespace {

// Design data parsed once in CreateButtons and shared by all eight hosted buttons; an unreadable
// resource reaches the parser as an empty string.
constexpr auto kDesignResource = ":/wirelark/frm_broadcase.design";
constexpr auto kBackgroundResource = ":/wirelark/background.jpg";
constexpr auto kIconResource = ":/wirelark/wirelark.ico";

// The window's own font, for the controls that store none.
constexpr auto kWindowFace = "細明體";
// Shared by WindowFont and by the ambient font every hosted button receives in CreateButton, so
// both start from the same face and size.
constexpr double kWindowPoints = 12;
constexpr std::int16_t kChineseBig5Charset = 136;

// Background of the window and of every opaque label, so labels blend into the window face.
const QColor kFaceColour(0xF0, 0xF0, 0xF0);
const QColor kLightBlueText(0x80, 0x80, 0xFF);
const QColor kBlueText(0x00, 0x00, 0xFF);

// A rectangle in twips as the layout tables give it; ToPixels turns each field into pixels
// separately, so 375 twips becomes 25 pixels and 220 becomes 14.67, rounded to 15.
struct TwipsRect {
  int left;
  int top;
  int width;
  int height;
};

// Twips to pixels, halves to the even neighbour; saturates far outside the
// screen instead of overflowing.
int ToPixels(float twips) {
  // kTwipsPerPixel is 15: 9465 twips give 631 pixels, and 112.5 twips give 7.5 pixels, which
  // rounds to 8, while 337.5 twips give 22.5, which rounds to 22.
  const float pixels = twips / FrmBroadcase::kTwipsPerPixel;
  // 2^24 pixels is far past any screen and still exactly representable in float, so the clamp
  // keeps the cast to int defined for huge inputs.
  constexpr float kLimit = 1 << 24;
  return static_cast<int>(std::nearbyint(std::clamp(pixels, -kLimit, kLimit)));
}

QRect ToPixels(const TwipsRect& r) {
  return QRect(ToPixels(static_cast<float>(r.left)), ToPixels(static_cast<float>(r.top)),
               ToPixels(static_cast<float>(r.width)), ToPixels(static_cast<float>(r.height)));
}

// Turns a mouse coordinate into the 16-bit form kept in fi_MouseX and fi_MouseY: NaN becomes 0 and
// values past the range stick at the ends, so 40000 gives 32767.
std::int16_t RoundToInt16(float value) {
  constexpr float kMin = std::numeric_limits<std::int16_t>::min();
  constexpr float kMax = std::numeric_limits<std::int16_t>::max();
  if (std::isnan(value)) return 0;
  return static_cast<std::int16_t>(std::nearbyint(std::clamp(value, kMin, kMax)));
}

// A font at 96 dots per inch, whatever the screen reports.
QFont PointFont(const char* face, double points, bool bold = false) {
  QFont font(QString::fromUtf8(face));
  // The pixel size comes from gdi::PixelSizeForPoints, so text keeps the same pixel size on any
  // screen scaling.
  font.setPixelSize(gdi::PixelSizeForPoints(points));
  font.setBold(bold);
  return font;
}

QFont WindowFont() { return PointFont(kWindowFace, kWindowPoints); }
// Font of the service panel's command buttons and of its three short text boxes.
QFont ServicePanelFont() { return PointFont("新細明體", 9); }

// Gives a widget its object name, by which it can be found later, and its pixel geometry converted
// from twips; returns the same widget so it can be created and placed in one expression.
template <typename Widget>
Widget* Place(Widget* widget, const char* name, const TwipsRect& rect) {
  widget->setObjectName(QString::fromLatin1(name));
  widget->setGeometry(ToPixels(rect));
  return widget;
}

// Default look: no frame, opaque face-coloured background, centred black text.
struct LabelLook {
  bool border = false;
  bool transparent = false;
  Qt::Alignment alignment = Qt::AlignHCenter;
  QColor text = Qt::black;
};

// Builds a label parented to the window, which owns it through Qt's parent-child ownership.
QLabel* MakeLabel(QWidget* parent, const char* name, const TwipsRect& rect, const char* caption, const QFont& font,
                  const LabelLook& look) {
  auto* label = Place(new QLabel(QString::fromUtf8(caption), parent), name, rect);
  label->setFont(font);
  // Caption text always hugs the top edge whatever horizontal alignment is asked for.
  label->setAlignment(look.alignment | Qt::AlignTop);
  if (look.border) {
    label->setFrameShape(QFrame::Box);
    label->setFrameShadow(QFrame::Plain);
    label->setLineWidth(1);
  }
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, look.text);
  palette.setColor(QPalette::Window, kFaceColour);
  label->setPalette(palette);
  // A transparent label lets the window or the background image show through behind its text.
  label->setAutoFillBackground(!look.transparent);
  // Labels never take focus, so SetTabOrder and Tab navigation skip them.
  label->setFocusPolicy(Qt::NoFocus);
  return label;
}

// Builds a ui::TextBox as a QLineEdit. The default maximum length leaves the box unlimited; the
// service panel boxes pass 8.
QLineEdit* MakeTextBox(QWidget* parent, const char* name, const TwipsRect& rect, const QFont& font,
                       int maxLength = std::numeric_limits<int>::max()) {
  auto* box = Place(new ui::TextBox(parent), name, rect);
  box->setFont(font);
  box->setMaxLength(maxLength);
  return box;
}

QPushButton* MakeCommandButton(QWidget* parent, const char* name, const TwipsRect& rect, const char* caption) {
  auto* button = Place(new QPushButton(QString::fromUtf8(caption), parent), name, rect);
  button->setFont(ServicePanelFont());
  return button;
}

// One entry per hosted button: CreateButton looks the button up by name here to find where it
// goes.
struct ButtonPlace {
  std::string_view name;
  TwipsRect rect;
};

// Twip rectangles of the eight hosted buttons. LumenButton1 is 15 pixels high at y 5800 (about 387
// px); LumenButton2, lbJTAG and buttonModifyMAC sit at y 6120, which is 408 px and below the
// 400-pixel client height.
constexpr ButtonPlace kButtonPlaces[] = {
    {"lbCaption", {120, 120, 8775, 375}},   {"buttonExit", {8950, 120, 375, 375}},
    {"buttonGet", {120, 600, 3015, 375}},   {"buttonModify", {7920, 5400, 1335, 375}},
    {"LumenButton1", {0, 5800, 9480, 220}}, {"LumenButton2", {120, 6120, 375, 375}},
    {"lbJTAG", {720, 6120, 1695, 375}},     {"buttonModifyMAC", {7920, 6120, 1335, 375}},
};

// Returns an empty array when the resource cannot be opened, so callers then work on zero bytes
// instead of failing.
QByteArray ReadResource(const char* path) {
  QFile file(QString::fromLatin1(path));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

// One icon entry, read by the program's own image reader: the toolkit's
// would load and search its image plug-ins first.
QPixmap IconEntry(std::span<const std::uint8_t> ico, int size) {
  imaging::cBitmap32 entry;
  // Rejects the entry unless the reader produced exactly the requested size, so a missing 16 or 32
  // entry yields a null pixmap that ProgramIcon skips.
  if (!entry.LoadPicture_Stream(ico, size, size) || entry.Width() != size || entry.Height() != size) return {};
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  const std::span<const std::uint8_t> pixels = entry.Pixels();
  const auto rowBytes = static_cast<std::size_t>(entry.ScanWidth());
  for (int y = 0; y < size; ++y) {  // the entry is bottom-up
    // Rows are read from the bottom: output row 0 copies source row size-1, and output row size-1
    // copies source row 0.
    const auto row = pixels.subspan(static_cast<std::size_t>(size - 1 - y) * rowBytes, rowBytes);
    std::memcpy(image.scanLine(y), row.data(), rowBytes);
  }
  return QPixmap::fromImage(std::move(image));
}

using BackgroundPicture = FrmBroadcase::BackgroundPicture;

// The background as Image1 takes it: decoded straight into the image format
// it draws and already stretched over Image1's first size. Runs on a worker
// thread while the window builds its controls.
BackgroundPicture DecodeBackground(QSize shown) {
  // With the resource missing the span is empty and the decode gives a null picture, which leaves
  // both images null.
  const QByteArray jpeg = ReadResource(kBackgroundResource);
  const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(jpeg.constData()),
                               static_cast<std::size_t>(jpeg.size()));
  // The picture is only ever shown smaller than it is: decode no larger than
  // the largest Image1 needs.
  const int widest = ToPixels(static_cast<float>(FrmBroadcase::kClientWidthTwips));
  // 6675 twips give 445 pixels and the client width gives 631, so the decode is bounded to 631 by
  // 445 pixels, the service-mode size.
  const int highest = ToPixels(static_cast<float>(FrmBroadcase::kServiceImageHeightTwips));
  BackgroundPicture background;
  background.picture = ui::StretchedImage::DecodeJpegPicture(bytes, widest, highest);
  // Stretching to the initial Image1 size (631 by 397 pixels) happens here on the worker, so the
  // GUI thread only hands both images over.
  if (!background.picture.isNull()) background.stretched = ui::StretchedImage::Stretch(background.picture, shown);
  return background;
}

// Image1 covers the full client width and 5955 twips (397 px) of the 400-pixel height.
constexpr TwipsRect kImage1Rect{0, 0, FrmBroadcase::kClientWidthTwips, FrmBroadcase::kImageHeightTwips};

}  // namespace

// On a thread of the application's pool: stretching there runs on that
// thread alone instead of starting pool threads of its own.
std::future<BackgroundPicture> FrmBroadcase::StartBackgroundDecode() {
  // Computed on the calling thread so the worker lambda captures only a plain QSize.
  const QSize shown = ToPixels(kImage1Rect).size();
  // std::packaged_task cannot be copied, and the pool task is stored in a copyable std::function,
  // so the task lives behind a shared pointer that the lambda copies.
  auto task = std::make_shared<std::packaged_task<BackgroundPicture()>>([shown] { return DecodeBackground(shown); });
  std::future<BackgroundPicture> decoded = task->get_future();
  // An exception thrown by the decode is stored in the future and rethrown by get in the
  // constructor.
  QThreadPool::globalInstance()->start([task] { (*task)(); });
  return decoded;
}

// The window flags give a title bar without the system minimise, maximise and close buttons;
// buttonExit and lbCaption take over closing and moving.
FrmBroadcase::FrmBroadcase(ui::MessageBoxes& messageBoxes, ui::SingleInstance& instance,
                           std::future<BackgroundPicture> background)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      messageBoxes_(messageBoxes),
      instance_(instance) {
  // The background decodes on a worker thread while the controls are built.
  if (!background.valid()) background = StartBackgroundDecode();
  // 631 by 400 pixels, and fixed, so the MAC row and service panel below 400 pixels stay out of
  // view unless the size is changed elsewhere.
  setObjectName(QStringLiteral("FrmBroadcase"));
  setWindowTitle(QStringLiteral("Wirelark"));
  setFixedSize(ToPixels(static_cast<float>(kClientWidthTwips)), ToPixels(static_cast<float>(kClientHeightTwips)));
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, kFaceColour);
  setPalette(palette);
  setAutoFillBackground(true);

  // Image1 is created before every other control and lowered, so the controls built next paint
  // above it.
  LoadWindowPictures();
  CreateControls();
  // Set last: a text box or list created under the window font lays out its
  // (empty) text in it at once, loading a face that nothing visible draws.
  setFont(WindowFont());
  // Runs after CreateControls and CreateButtons, because it chains widgets that must already
  // exist.
  SetTabOrder();
  // The MAC row starts unreachable by Tab or click focus until the service mode opens it.
  SetMacRowReachable(false);
  // Must precede ConnectEvents: the connected handlers forward to devices_ and panel_.
  CreateDevices();
  ConnectEvents();
  // Focus starts in the IP box; its key presses go through eventFilter from here on.
  txtGetIP_->setFocus();
  // Blocks only if the worker has not finished; by now the controls have been built alongside the
  // decode.
  BackgroundPicture decoded = background.get();
  Image1_->SetPicture(std::move(decoded.picture), std::move(decoded.stretched));

  // Timer1 (500 ms) drives the service panel from construction on; Timer2 (3000 ms) stays off
  // until the controller starts it.
  Timer1_.SetEnabled(true);
  Timer2_.SetEnabled(false);
}

// Members are destroyed after this body and the Qt children, including each ControlWidget, only
// later in the QWidget destructor; detaching every host here keeps a widget that outlives its
// button from reaching the freed LumenButton.
FrmBroadcase::~FrmBroadcase() {
  for (ButtonSite* site : {&lbCaption_, &buttonExit_, &buttonGet_, &buttonModify_, &LumenButton1_, &LumenButton2_,
                           &lbJTAG_, &buttonModifyMAC_}) {
    // A name missing from kButtonPlaces left its site empty.
    if (!site->widget) continue;
    site->widget->Terminate();
    site->widget->SetClient(nullptr);
  }
}

// The icon is rebuilt from the resource each time ProgramIcon is called.
void FrmBroadcase::LoadWindowPictures() {
  setWindowIcon(ProgramIcon());
  Image1_ = Place(new ui::StretchedImage(this), "Image1", kImage1Rect);
  Image1_->lower();
}

void FrmBroadcase::CreateControls() {
  // Each font here is laid out only after the font changes set at the end of the constructor;
  // FontFamilies lists these Arial faces.
  const QFont labelFont = PointFont("Arial", 14.25);
  const QFont boldLabelFont = PointFont("Arial", 14.25, true);
  const QFont boxFont = PointFont("Arial", 12, true);
  const QFont blackFont = PointFont("Arial Black", 12);
  // Column headers have a plain one-pixel box frame.
  const LabelLook headerLook{.border = true};
  const LabelLook captionLook{.transparent = true, .alignment = Qt::AlignRight, .text = kLightBlueText};
  const LabelLook panelLook{.border = true};

  CreateButtons();

  Label1_ = MakeLabel(this, "Label1", {120, 1080, 2655, 375}, "IP", labelFont, headerLook);
  Label2_ = MakeLabel(this, "Label2", {2760, 1080, 3015, 375}, "Sub Mask", labelFont, headerLook);
  Label3_ = MakeLabel(this, "Label3", {5760, 1080, 3495, 375}, "MAC Address", labelFont, headerLook);
  // The device list fills the area between the headers and the IP row, 609 by 257 pixels.
  listIP_ = Place(new ui::ListBox(this), "listIP", {120, 1440, 9135, 3855});
  listIP_->setFont(blackFont);
  Label5_ = MakeLabel(this, "Label5", {120, 5400, 495, 375}, "IP", boldLabelFont, captionLook);
  txtGetIP_ = MakeTextBox(this, "txtGetIP", {720, 5400, 2895, 375}, boxFont);
  Label4_ = MakeLabel(this, "Label4", {3720, 5400, 1455, 375}, "Sub Mask", boldLabelFont, captionLook);
  txtGetMask_ = MakeTextBox(this, "txtGetMask", {5280, 5400, 2535, 375}, boxFont);

  // The MAC row, below the normal client area: shown only in the service mode.
  chkRandom_ = Place(new QCheckBox(QStringLiteral("Random"), this), "chkRandom", {2760, 6120, 255, 375});
  chkRandom_->setAutoFillBackground(true);
  chkRandom_->setChecked(false);
  Label10_ = MakeLabel(this, "Label10", {3000, 6120, 1215, 375}, "Random", boldLabelFont,
                       {.transparent = true, .alignment = Qt::AlignRight, .text = kBlueText});
  Label9_ = MakeLabel(this, "Label9", {4440, 6120, 735, 375}, "MAC", boldLabelFont, captionLook);
  txtGetMAC_ = MakeTextBox(this, "txtGetMAC", {5280, 6120, 2535, 375}, blackFont);

  // The service panel: present, never shown.
  const QFont windowFont = WindowFont();
  cmdConnect_ = MakeCommandButton(this, "cmdConnect", {6960, 7080, 1695, 360}, "TCP  Connect");
  lblStatus_ = MakeLabel(this, "lblStatus", {8760, 7080, 375, 375}, "", windowFont, {});
  Label7_ = MakeLabel(this, "Label7", {240, 7440, 1335, 375}, "I / O", windowFont, panelLook);
  txtIO_ = MakeTextBox(this, "txtIO", {1560, 7440, 3135, 375}, ServicePanelFont(), 8);
  cmdGetIO_ = MakeCommandButton(this, "cmdGetIO", {4800, 7440, 2055, 360}, "Get I/O");
  cmdSetIO_ = MakeCommandButton(this, "cmdSetIO", {6960, 7440, 2055, 360}, "Set I/O");
  Label6_ = MakeLabel(this, "Label6", {240, 7920, 1335, 375}, "Output Flag", windowFont, panelLook);
  txtHL_ = MakeTextBox(this, "txtHL", {1560, 7920, 3135, 375}, ServicePanelFont(), 8);
  cmdSetHL_ = MakeCommandButton(this, "cmdSetHL", {4800, 7920, 2055, 360}, "Set H/L");
  Label8_ = MakeLabel(this, "Label8", {240, 8400, 1335, 375}, "User Code", windowFont, panelLook);
  txtUserCode_ = MakeTextBox(this, "txtUserCode", {1560, 8400, 3135, 375}, ServicePanelFont(), 8);
  cmdGetUserCode_ = MakeCommandButton(this, "cmdGetUserCode", {4800, 8400, 2055, 360}, "Get UserCode");
  cmdSetUserCode_ = MakeCommandButton(this, "cmdSetUserCode", {6960, 8400, 2055, 360}, "Set UserCode");
  lblOldMAC_ = MakeLabel(this, "lblOldMAC", {240, 8880, 1335, 375}, "MAC", windowFont, panelLook);
  txtOldMAC_ = MakeTextBox(this, "txtOldMAC", {1560, 8880, 3135, 375}, blackFont);
  txtOldMAC_->setText(QStringLiteral("MAC"));
  // Hiding is done once, after creation, so each control exists with its geometry for code that
  // reads or fills it.
  for (QWidget* hidden : std::initializer_list<QWidget*>{cmdConnect_, lblStatus_, Label7_, txtIO_, cmdGetIO_, cmdSetIO_,
                                                         Label6_, txtHL_, cmdSetHL_, Label8_, txtUserCode_,
                                                         cmdGetUserCode_, cmdSetUserCode_, lblOldMAC_, txtOldMAC_}) {
    hidden->setVisible(false);
  }
}

void FrmBroadcase::CreateButtons() {
  // Parsed once and passed by reference, so each of the eight buttons reads its stored properties
  // from the same data.
  const DesignData design = DesignData::Parse(ReadResource(kDesignResource).toStdString());
  lbCaption_ = CreateButton("lbCaption", design);
  buttonExit_ = CreateButton("buttonExit", design);
  buttonGet_ = CreateButton("buttonGet", design);
  buttonModify_ = CreateButton("buttonModify", design);
  LumenButton1_ = CreateButton("LumenButton1", design);
  LumenButton2_ = CreateButton("LumenButton2", design);
  lbJTAG_ = CreateButton("lbJTAG", design);
  buttonModifyMAC_ = CreateButton("buttonModifyMAC", design);
}

// Returns an empty site when the name is not in kButtonPlaces; otherwise the site owns the button
// while the window owns its host widget.
FrmBroadcase::ButtonSite FrmBroadcase::CreateButton(std::string_view name, const DesignData& design) {
  const auto* place = std::ranges::find(kButtonPlaces, name, &ButtonPlace::name);
  if (place == std::end(kButtonPlaces)) return {};

  ButtonSite site;
  site.widget = new ui::ControlWidget(this, std::string(name));
  const QRect geometry = ToPixels(place->rect);
  site.widget->setGeometry(geometry);
  // A hidden widget hears of its size only when it is shown; the host sizes
  // its surface (and the button its window region) from that event, so it
  // must come before the stored values draw the button.
  QResizeEvent sized(geometry.size(), QSize());
  QCoreApplication::sendEvent(site.widget, &sized);
  site.widget->setFocusPolicy(Qt::StrongFocus);
  // Every button starts from the window face and size, with the charset passed explicitly rather
  // than taken from the Qt font.
  site.widget->SetAmbientFont(gdi::MakeFont(kWindowFace, kWindowPoints, false, kChineseBig5Charset));
  site.widget->SetMessageBoxes(&messageBoxes_);
  site.button = std::make_unique<controls::LumenButton>(*site.widget);
  site.widget->SetClient(site.button.get());
  // Shared by every button that has no stored properties in the design data, so ReadProperties
  // always gets a bag.
  static const ui::MemoryPropertyBag kNothingStored;
  const ui::MemoryPropertyBag* stored = design.Properties(name);
  // Properties are read last, after the button is attached and sized, so stored values apply to a
  // sized surface.
  site.widget->ReadProperties(stored ? *stored : kNothingStored);
  return site;
}

void FrmBroadcase::SetTabOrder() {
  // Thirteen widgets chained pairwise, giving twelve setTabOrder calls; the MAC row entries stay
  // in the chain but are skipped while their focus policy is NoFocus.
  QWidget* const order[] = {txtGetIP_,           txtGetMask_,     buttonModify_.widget, txtGetMAC_,
                            listIP_,             lbCaption_.widget, buttonExit_.widget, buttonGet_.widget,
                            chkRandom_,          buttonModifyMAC_.widget, lbJTAG_.widget, LumenButton1_.widget,
                            LumenButton2_.widget};
  for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
}

void FrmBroadcase::SetMacRowReachable(bool reachable) {
  const Qt::FocusPolicy policy = reachable ? Qt::StrongFocus : Qt::NoFocus;
  // Covers the five focusable controls of the MAC row; its labels never take focus anyway.
  for (QWidget* widget : {static_cast<QWidget*>(txtGetMAC_), static_cast<QWidget*>(chkRandom_),
                          static_cast<QWidget*>(buttonModifyMAC_.widget), static_cast<QWidget*>(lbJTAG_.widget),
                          static_cast<QWidget*>(LumenButton2_.widget)}) {
    // Focus is moved away first, so it is never left on a control that can no longer be reached.
    if (!reachable && widget->hasFocus()) focusNextChild();
    widget->setFocusPolicy(policy);
  }
}

void FrmBroadcase::ConnectEvents() {
  // The button hands its arguments by reference, so a handler could change them; these just
  // forward to the window's own handlers.
  lbCaption().Events.MouseDown = [this](std::int16_t& button, std::int16_t& shift, float& x, float& y) {
    lbCaption_MouseDown(button, shift, x, y);
  };
  lbCaption().Events.MouseUp = [this](std::int16_t& button, std::int16_t& shift, float& x, float& y) {
    lbCaption_MouseUp(button, shift, x, y);
  };
  buttonExit().Events.Click = [this] { buttonExit_Click(); };
  buttonGet().Events.Click = [this] { buttonGet_Click(); };
  buttonModify().Events.Click = [this] { buttonModify_Click(); };
  buttonModifyMAC().Events.Click = [this] { buttonModifyMAC_Click(); };
  lbJTAG().Events.Click = [this] { lbJTAG_Click(); };
  LumenButton2().Events.Click = [this] { LumenButton2_Click(); };

  connect(listIP_, &ui::ListBox::listIndexChanged, this, [this] { listIP_Click(); });
  connect(listIP_, &ui::ListBox::doubleClicked, this, [this] { listIP_DblClick(); });
  // Only the IP box is filtered; eventFilter ignores all other objects and event types.
  txtGetIP_->installEventFilter(this);
  // Only the user's typing, not the texts the program sets.
  for (QLineEdit* box : {txtGetIP_, txtGetMask_, txtGetMAC_}) {
    // textEdited fires only for user changes, so the controller's own setText calls do not report
    // edits back to it.
    connect(box, &QLineEdit::textEdited, this, [this] { devices_->BoxEdited(); });
  }

  connect(cmdConnect_, &QPushButton::clicked, this, [this] { cmdConnect_Click(); });
  connect(cmdGetIO_, &QPushButton::clicked, this, [this] { cmdGetIO_Click(); });
  connect(cmdSetIO_, &QPushButton::clicked, this, [this] { cmdSetIO_Click(); });
  connect(cmdSetHL_, &QPushButton::clicked, this, [this] { cmdSetHL_Click(); });
  connect(cmdGetUserCode_, &QPushButton::clicked, this, [this] { cmdGetUserCode_Click(); });
  connect(cmdSetUserCode_, &QPushButton::clicked, this, [this] { cmdSetUserCode_Click(); });

  Timer1_.SetHandler([this] { Timer1_Timer(); });
  Timer2_.SetHandler([this] { Timer2_Timer(); });
  // The byte count is delivered but Winsock3_DataArrival ignores it; the controller reads what
  // arrived itself.
  Winsock3_.SetDataArrivalHandler([this](std::int32_t bytesTotal) { Winsock3_DataArrival(bytesTotal); });

  // A second start signals the running instance through this connection, which restores and raises
  // this window.
  connect(&instance_, &ui::SingleInstance::activationRequested, this, [this] { BringToFront(); });
}

// txtGetIP's KeyPress runs before the key reaches the box; a handler that
// sets KeyAscii to 0 swallows the key, another value replaces it.
bool FrmBroadcase::eventFilter(QObject* watched, QEvent* event) {
  // Anything other than a key press on the IP box gets the default handling.
  if (watched != txtGetIP_ || event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  const QString text = key->text();
  // Keys with no text or several characters (arrows, compositions) and characters above 0x7FFF,
  // which would not fit the 16-bit KeyAscii, pass to the box unfiltered.
  if (text.size() != 1 || text[0].unicode() > 0x7FFF) return false;
  std::int16_t keyAscii = static_cast<std::int16_t>(text[0].unicode());
  const std::int16_t pressed = keyAscii;
  txtGetIP_KeyPress(keyAscii);
  // An unchanged value lets the original event reach the box untouched.
  if (keyAscii == pressed) return false;
  if (keyAscii != 0) {
    // A changed value, say 97 turned into 65, is delivered as a fresh press carrying the character
    // "A" with the same modifiers.
    QKeyEvent replaced(QEvent::KeyPress, 0, key->modifiers(), QString(QChar(static_cast<char16_t>(keyAscii))));
    // The filter is taken off while the replacement is sent so it is not run through
    // txtGetIP_KeyPress a second time, then put back.
    txtGetIP_->removeEventFilter(this);
    QCoreApplication::sendEvent(txtGetIP_, &replaced);
    txtGetIP_->installEventFilter(this);
  }
  // Swallows the original press, both when the key was dropped (0) and when it was replaced.
  return true;
}

QIcon FrmBroadcase::ProgramIcon() {
  const QByteArray ico = ReadResource(kIconResource);
  const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(ico.constData()), static_cast<std::size_t>(ico.size()));
  QIcon icon;
  // Only the 16 and 32 pixel entries are tried; if neither decodes the icon is empty.
  for (const int size : {16, 32}) {
    if (const QPixmap entry = IconEntry(bytes, size); !entry.isNull()) icon.addPixmap(entry);
  }
  return icon;
}

// StdFont's default face comes first because each button surface starts with it before the control
// fonts are used.
std::vector<std::string> FrmBroadcase::FontFamilies() { return {gdi::StdFont{}.Name, "Arial", "Arial Black"}; }

bool FrmBroadcase::Form_Load() {
  // Centred by the outer size, in twips: left first, then top.
  const QSize screenSize = QGuiApplication::primaryScreen()->geometry().size();
  const QSize outer = frameGeometry().size();
  // Screen minus outer size, halved, in twips: a 1920-pixel screen and a 637-pixel frame give
  // 9622.5 twips, which ToPixels turns into 641.5 and rounds to 642.
  const float left = static_cast<float>(screenSize.width() - outer.width()) * kTwipsPerPixel / 2;
  // Moves horizontally first, keeping the current y; the vertical move that follows keeps the new
  // x.
  move(ToPixels(left), y());
  const float top = static_cast<float>(screenSize.height() - outer.height()) * kTwipsPerPixel / 2;
  move(x(), ToPixels(top));

  // The window is centred even when another instance is found, since the check comes after the
  // moves.
  if (!CheckPrevInstance(*this)) return false;
  // Seeds with seconds since midnight; the controller can reseed the same way through its Services
  // callback.
  random_.Randomize(ui::SecondsSinceMidnight());
  return true;
}

// Every step of the check goes on whatever the step before it achieved.
bool FrmBroadcase::CheckPrevInstance(QWidget& window) {
  if (!instance_.PrevInstance()) return true;
  // The title is saved before it is cleared, so Activate still receives it.
  const std::string title = instance_.Title();
  messageBoxes_.Show("Program is Running", ui::MessageButtons::Ok, ui::MessageIcon::Information, "QK");
  // Both the instance record and the window lose their title before activation, so this window no
  // longer carries the title the search for the running instance uses.
  instance_.SetTitle("");
  window.setWindowTitle(QString());
  instance_.Activate(title);
  return false;
}

void FrmBroadcase::BringToFront() {
  // Restores a minimised window first; raising it alone would leave it minimised.
  if (isMinimized()) showNormal();
  raise();
  activateWindow();
}

void FrmBroadcase::lbCaption_MouseDown(std::int16_t&, std::int16_t&, float& X, float& Y) {
  // Only the first press is recorded until the release clears it; a press at X or Y that rounds to
  // 0 is indistinguishable from no press.
  if (fi_MouseX == 0) fi_MouseX = RoundToInt16(X);
  if (fi_MouseY == 0) fi_MouseY = RoundToInt16(Y);
}

// The window moves once, here; nothing follows the mouse while it is held.
void FrmBroadcase::lbCaption_MouseUp(std::int16_t&, std::int16_t&, float& X, float& Y) {
  // A minimised, maximised or full-screen window is never moved; the pending press is then left
  // set.
  if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) return;
  if (fi_MouseX == 0) return;
  constexpr float kTwips = kTwipsPerPixel;
  // The press-to-release offset is scaled to twips and converted back, so a window at x 100
  // pressed at X 10 and released at 40 moves to 1950 twips, which is 130 pixels.
  const float left = static_cast<float>(x()) * kTwips + (X - static_cast<float>(fi_MouseX)) * kTwips;
  const float top = static_cast<float>(y()) * kTwips + (Y - static_cast<float>(fi_MouseY)) * kTwips;
  move(ToPixels(left), ToPixels(top));
  // Clearing both lets the next press record fresh coordinates.
  fi_MouseX = 0;
  fi_MouseY = 0;
}

// Closing is the only way out the window offers, since its title bar has no close button.
void FrmBroadcase::buttonExit_Click() { close(); }

controls::LumenButton* FrmBroadcase::FindButton(std::string_view name) {
  for (ButtonSite* site : {&lbCaption_, &buttonExit_, &buttonGet_, &buttonModify_, &LumenButton1_, &LumenButton2_,
                           &lbJTAG_, &buttonModifyMAC_}) {
    // Matches the host widget's object name; sites left empty by CreateButton are skipped.
    if (site->widget && site->widget->objectName().toStdString() == name) return site->button.get();
  }
  return nullptr;
}

void FrmBroadcase::CreateDevices() {
  // Built in dependency order: the view and socket first, then the controller that holds
  // references to them; the unique pointers are declared in this order, so they are destroyed in
  // reverse and dependents go first.
  deviceView_ = std::make_unique<FrmBroadcaseView>(*this);
  deviceSocket_ = std::make_unique<WinsockDeviceSocket>(Winsock3_);
  devices_ = std::make_unique<BroadcastController>(
      *deviceView_, BroadcastController::Services{
                        *deviceSocket_, Timer2_, desktopShell_, ServiceSettings::Load(),
                        [this] { random_.Randomize(ui::SecondsSinceMidnight()); }, [this] { return random_.Rnd(); },
                        sys::GetTickCount});
  panelView_ = std::make_unique<FrmBroadcasePanelView>(*this);
  // The panel shares the device view, the socket and the controller's exchange, so it must be
  // created after devices_.
  panel_ = std::make_unique<ServicePanel>(*deviceView_, *panelView_, *deviceSocket_, devices_->Exchange(),
                                          sys::GetTickCount);
}

// Replaces where a double-clicked device line is opened; desktopShell_ is used until then.
void FrmBroadcase::SetShell(sys::Shell& shell) { devices_->SetShell(shell); }

// Each handler from here on forwards to the controller, which owns the device protocol and list
// state.
void FrmBroadcase::buttonGet_Click() { devices_->GetDeviceClicked(); }
void FrmBroadcase::buttonModify_Click() { devices_->ModifyClicked(); }
void FrmBroadcase::buttonModifyMAC_Click() { devices_->ModifyMacClicked(); }
void FrmBroadcase::lbJTAG_Click() { devices_->JtagClicked(); }
void FrmBroadcase::LumenButton2_Click() { devices_->LeaveServiceClicked(); }
void FrmBroadcase::listIP_Click() { devices_->ListClicked(); }
void FrmBroadcase::listIP_DblClick() { devices_->ListDoubleClicked(); }
// KeyAscii is passed by reference; eventFilter compares it afterwards to decide whether to keep,
// drop or replace the key.
void FrmBroadcase::txtGetIP_KeyPress(std::int16_t& KeyAscii) { devices_->IpKeyPressed(KeyAscii); }
void FrmBroadcase::Timer2_Timer() { devices_->Timer2Fired(); }
void FrmBroadcase::Winsock3_DataArrival(std::int32_t /*bytesTotal*/) { devices_->DataArrived(); }

// Timer1 and the hidden panel commands forward to ServicePanel; the panel's buttons stay
// invisible, so only code can click them.
void FrmBroadcase::Timer1_Timer() { panel_->Timer1Fired(); }
void FrmBroadcase::cmdConnect_Click() { panel_->ConnectClicked(); }
void FrmBroadcase::cmdGetIO_Click() { panel_->GetIoClicked(); }
void FrmBroadcase::cmdSetIO_Click() { panel_->SetIoClicked(); }
void FrmBroadcase::cmdSetHL_Click() { panel_->SetHlClicked(); }
void FrmBroadcase::cmdGetUserCode_Click() { panel_->GetUserCodeClicked(); }
void FrmBroadcase::cmdSetUserCode_Click() { panel_->SetUserCodeClicked(); }

}  // namespace wl::app
