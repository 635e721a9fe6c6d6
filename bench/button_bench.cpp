// One full redraw of a LumenButton (region, font, looks, caption) against a
// Qt push button of the same size painted with the Fusion style into an image,
// and the redraw of a button with an icon, with and without its kept image.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>

#include <filesystem>
#include <memory>
#include <string>

#include "controls/lumen_button/lumen_button.h"
#include "platform/gdi/drawing_surface.h"
#include "platform/ui/control_host.h"

namespace {

using wl::controls::LumenButton;

// Timer whose interval and enabled flag can be set and read back, but which keeps no handler, so
// enabling it never runs anything during a bench.
class IdleTimer final : public wl::ui::Timer {
 public:
  void SetInterval(std::int32_t milliseconds) override { interval_ = milliseconds; }
  std::int32_t Interval() const override { return interval_; }
  void SetEnabled(bool enabled) override { enabled_ = enabled; }
  bool Enabled() const override { return enabled_; }
  void SetHandler(std::function<void()>) override {}

 private:
  std::int32_t interval_ = 0;
  bool enabled_ = false;
};

// Answers every message box with Ok and shows nothing.
class SilentBoxes final : public wl::ui::MessageBoxes {
 public:
  wl::ui::MessageResult Show(const std::string&, wl::ui::MessageButtons, wl::ui::MessageIcon,
                             const std::string&) override {
    return wl::ui::MessageResult::Ok;
  }
};

// A host with a surface and nothing else going on.
class BenchHost final : public wl::ui::ControlHost {
 public:
  // The host's drawing surface has exactly the button's size, so each redraw covers the whole
  // surface.
  BenchHost(std::int32_t width, std::int32_t height) : surface_(width, height) {}
  wl::gdi::DrawingSurface& Surface() override { return surface_; }
  void PresentSurface() override {}
  wl::ui::WindowId Window() const override { return {1}; }
  // Keeps the region the button hands over, so it lives as long as the host; the second argument
  // is ignored.
  void SetWindowRegion(std::unique_ptr<wl::gdi::Region> region, bool) override { region_ = std::move(region); }
  std::string AmbientDisplayName() const override { return "buttonGet"; }
  wl::gdi::FontRef AmbientFont() const override { return wl::gdi::MakeFont("Arial", 12, true); }
  bool AmbientUserMode() const override { return false; }
  void PropertyChanged(std::string_view) override {}
  wl::ui::Timer& CheckTimer() override { return timer_; }
  wl::gdi::Point CursorPos() const override { return {}; }
  wl::ui::WindowId WindowFromPoint(wl::gdi::Point) const override { return {}; }
  wl::ui::MessageBoxes& MessageBox() override { return boxes_; }
  std::string ExeName() const override { return "button_bench"; }
  wl::ui::AppVersion Version() const override { return {}; }

 private:
  wl::gdi::DrawingSurface surface_;
  std::unique_ptr<wl::gdi::Region> region_;
  IdleTimer timer_;
  SilentBoxes boxes_;
};

// Every setup step, including the first HostPaint, runs before the timed loop, so only the
// repeated DrawButton is measured. DoNotOptimize on the surface's pixel bits stops the compiler
// from treating the drawing as unused and dropping it.
void DrawButton(benchmark::State& state, std::int32_t theme, std::int32_t width, const char* caption) {
  BenchHost host(width, 25);
  LumenButton button(host);
  button.InitDefaults();
  button.SetCaption(caption);
  button.SetForeColor(wl::gdi::MakeColour(0, 0xC0, 0));
  button.SetFont(wl::gdi::MakeFont("Arial", 12, true));
  button.SetTheme(theme);
  button.HostPaint();
  for (auto _ : state) {
    button.DrawButton();
    benchmark::DoNotOptimize(host.Surface().Pixels().Bits().data());
  }
}

// The same held down by the left button: the base look and the pressed look
// over it, the heaviest redraw of most themes.
void BM_LumenButtonPressed_201x25(benchmark::State& state) {
  BenchHost host(201, 25);
  LumenButton button(host);
  button.InitDefaults();
  button.SetCaption("Get Device");
  button.SetFont(wl::gdi::MakeFont("Arial", 12, true));
  // The theme number comes from the benchmark argument; the DenseRange registration below runs it
  // for themes 1 to 9.
  button.SetTheme(static_cast<std::int32_t>(state.range(0)));
  button.HostPaint();
  // The mouse-down is sent once, before the loop. Every timed redraw then draws the button in the
  // state that press left it in.
  button.HostMouseDown(1, 0, 100, 12);
  for (auto _ : state) {
    button.DrawButton();
    benchmark::DoNotOptimize(host.Surface().Pixels().Bits().data());
  }
}

// Each of these wrappers passes DrawButton a theme number, a width and a caption. The 201-wide
// runs use "Get Device" and the 585-wide run uses "Wirelark", so each Lumen result can be set
// beside the Qt run of the same size and caption.
void BM_LumenButton_Silver_201x25(benchmark::State& state) { DrawButton(state, 5, 201, "Get Device"); }
// The themes no window button uses, at the command button's size.
void BM_LumenButton_Onyx_201x25(benchmark::State& state) { DrawButton(state, 2, 201, "Get Device"); }
void BM_LumenButton_Amber_201x25(benchmark::State& state) { DrawButton(state, 4, 201, "Get Device"); }
void BM_LumenButton_Pearl_201x25(benchmark::State& state) { DrawButton(state, 6, 201, "Get Device"); }
void BM_LumenButton_Cream_201x25(benchmark::State& state) { DrawButton(state, 7, 201, "Get Device"); }
void BM_LumenButton_Olive_201x25(benchmark::State& state) { DrawButton(state, 8, 201, "Get Device"); }
void BM_LumenButton_Lavender_201x25(benchmark::State& state) { DrawButton(state, 9, 201, "Get Device"); }
void BM_LumenButton_Steel_585x25(benchmark::State& state) { DrawButton(state, 1, 585, "Wirelark"); }
// The same without a caption: the face alone.
void BM_LumenButtonFace_Silver_201x25(benchmark::State& state) { DrawButton(state, 5, 201, ""); }
// An empty caption, so the difference from the captioned run of the same theme and width is the
// cost of the text.
void BM_LumenButtonFace_Steel_585x25(benchmark::State& state) { DrawButton(state, 1, 585, ""); }

// An 89 x 25 theme 1 button with a 16 x 16 PNG icon beside its caption.
std::string IconFile(const char* name) {
  // Writes a 16 x 16 ARGB PNG under the given name in the temporary folder, replacing any file
  // already there, and returns its path. Red falls by 16 per column, and green and alpha rise with
  // the row. For example, pixel (2, 3) is red 223, green 48, blue 100 and alpha 50. No channel
  // leaves 0..255: alpha peaks at 16 * 15 + 15 = 255.
  const std::string path = (std::filesystem::temp_directory_path() / name).string();
  QImage icon(16, 16, QImage::Format_ARGB32);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) icon.setPixel(x, y, qRgba(255 - 16 * x, 16 * y, 100, 16 * y + x));
  }
  icon.save(QString::fromStdString(path), "PNG");
  return path;
}

// The icon source is set before the icon is switched on, and HostPaint comes after both. This way
// the timed loop starts from a button that is already fully set up.
void SetUpIconButton(LumenButton& button, bool icon, const std::string& file) {
  button.InitDefaults();
  button.SetCaption("Modify");
  button.SetFont(wl::gdi::MakeFont("Arial", 12, true));
  button.SetTheme(1);
  if (icon) {
    button.SetIconSource(file);
    button.SetIcon(wl::controls::kTrue);
  }
  button.HostPaint();
}

// Same setup without an icon; set against the Kept run, this shows what drawing the icon adds.
void BM_Redraw89x25_NoIcon(benchmark::State& state) {
  BenchHost host(89, 25);
  LumenButton button(host);
  SetUpIconButton(button, false, "");
  for (auto _ : state) {
    button.DrawButton();
    benchmark::DoNotOptimize(host.Surface().Pixels().Bits().data());
  }
}

// The icon's image kept between redraws (its file checked, not read).
void BM_Redraw89x25_PngIcon_Kept(benchmark::State& state) {
  BenchHost host(89, 25);
  LumenButton button(host);
  // Shares the name of ReadEachTime's first copy; IconFile rewrites that file with the same pixels
  // each time.
  SetUpIconButton(button, true, IconFile("wirelark_bench_icon_a.png"));
  for (auto _ : state) {
    button.DrawButton();
    benchmark::DoNotOptimize(host.Surface().Pixels().Bits().data());
  }
}

// The file read and decoded on every redraw: the source alternates between
// two copies, and each change of IconSource redraws once.
void BM_Redraw89x25_PngIcon_ReadEachTime(benchmark::State& state) {
  BenchHost host(89, 25);
  LumenButton button(host);
  // Two separate paths, so every SetIconSource in the loop is a change of source rather than a
  // repeat.
  const std::string files[] = {IconFile("wirelark_bench_icon_a.png"), IconFile("wirelark_bench_icon_b.png")};
  SetUpIconButton(button, true, files[0]);
  // Starts at 1 because the setup already used files[0]. The XOR then gives 1, 0, 1, 0..., so each
  // iteration's path differs from the one before.
  std::size_t next = 1;
  for (auto _ : state) {
    // No DrawButton call: the only work timed here is this SetIconSource call, which includes the
    // redraw it triggers.
    button.SetIconSource(files[next]);
    next ^= 1;
    benchmark::DoNotOptimize(host.Surface().Pixels().Bits().data());
  }
}

// Qt peer of DrawButton: a Fusion-styled push button with a bold 16-pixel Arial font, rendered
// whole into an image of its own size on each iteration.
void QtPushButton(benchmark::State& state, std::int32_t width, const char* caption) {
  QPushButton button(QString::fromUtf8(caption));
  std::unique_ptr<QStyle> fusion(QStyleFactory::create("Fusion"));
  button.setStyle(fusion.get());
  QFont font("Arial");
  font.setPixelSize(16);
  font.setBold(true);
  button.setFont(font);
  button.resize(width, 25);
  // Polishing once before timing keeps style and font set-up out of the measured renders.
  button.ensurePolished();
  // The image matches the widget's size, so render fills it completely on every iteration.
  QImage image(width, 25, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    button.render(&image);
    benchmark::DoNotOptimize(image.constBits());
  }
}

void BM_QtPushButton_Fusion_201x25(benchmark::State& state) { QtPushButton(state, 201, "Get Device"); }
void BM_QtPushButton_Fusion_585x25(benchmark::State& state) { QtPushButton(state, 585, "Wirelark"); }

// Runs follow registration order, which places each Qt peer right after the Lumen run of the same
// size.
BENCHMARK(BM_LumenButton_Silver_201x25);
BENCHMARK(BM_QtPushButton_Fusion_201x25);
BENCHMARK(BM_LumenButton_Onyx_201x25);
BENCHMARK(BM_LumenButton_Amber_201x25);
BENCHMARK(BM_LumenButton_Pearl_201x25);
BENCHMARK(BM_LumenButton_Cream_201x25);
BENCHMARK(BM_LumenButton_Olive_201x25);
BENCHMARK(BM_LumenButton_Lavender_201x25);
// Nine runs, reported as theme:1 to theme:9.
BENCHMARK(BM_LumenButtonPressed_201x25)->ArgName("theme")->DenseRange(1, 9);
BENCHMARK(BM_LumenButton_Steel_585x25);
BENCHMARK(BM_QtPushButton_Fusion_585x25);
BENCHMARK(BM_LumenButtonFace_Silver_201x25);
BENCHMARK(BM_LumenButtonFace_Steel_585x25);
BENCHMARK(BM_Redraw89x25_NoIcon);
BENCHMARK(BM_Redraw89x25_PngIcon_Kept);
BENCHMARK(BM_Redraw89x25_PngIcon_ReadEachTime);

}  // namespace

int main(int argc, char** argv) {
  // Without a display, Qt falls back to the offscreen platform, unless the caller set one. The
  // variable must be in place before QApplication is constructed.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // QApplication is built first: it removes the arguments Qt recognises, so benchmark::Initialize
  // never sees them. It also has to exist before any widget or font is created.
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  // Any argument neither Qt nor the benchmark library accepted makes the program exit with 1.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
