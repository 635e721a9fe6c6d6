// One full redraw of a LumenButton (region, font, looks, caption) against a
// Qt push button of the same size painted with the Fusion style into an image,
// and the redraw of a button with an icon, with and without its kept image.
#include <benchmark/benchmark.h>
#include <time.h>

#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "controls/lumen_button/lumen_button.h"
#include "platform/gdi/drawing_surface.h"
#include "platform/ui/control_host.h"

namespace {

using wl::controls::LumenButton;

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
  BenchHost(std::int32_t width, std::int32_t height) : surface_(width, height) {}
  wl::gdi::DrawingSurface& Surface() override { return surface_; }
  void PresentSurface() override {}
  wl::ui::WindowId Window() const override { return {1}; }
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

// The calling thread's CPU time: on a busy machine it counts the work, not
// the waits for a processor, for the ours-to-Qt's ratio.
struct ThreadClock {
  using duration = std::chrono::nanoseconds;
  using time_point = std::chrono::time_point<ThreadClock>;
  static time_point now() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return time_point(duration(std::int64_t{t.tv_sec} * 1000000000 + t.tv_nsec));
  }
};
using Clock = ThreadClock;

// CPU nanoseconds per iteration of the loop just run.
double PerIteration(const benchmark::State& state, Clock::time_point start) {
  const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
  return state.iterations() ? ns / static_cast<double>(state.iterations()) : 0;
}

// Qt's paint time per width, as the Qt benchmarks (which run first) found it.
using QtTimes = std::map<std::int32_t, double>;

void DrawButton(benchmark::State& state, std::int32_t theme, std::int32_t width, const char* caption,
                const QtTimes& qt) {
  BenchHost host(width, 25);
  LumenButton button(host);
  button.InitDefaults();
  button.SetCaption(caption);
  button.SetForeColor(wl::gdi::MakeColour(0, 0xC0, 0));
  button.SetFont(wl::gdi::MakeFont("Arial", 12, true));
  button.SetTheme(theme);
  button.HostPaint();
  const Clock::time_point start = Clock::now();
  for (auto _ : state) {
    button.DrawButton();
    benchmark::DoNotOptimize(host.Surface().Pixels().Bits().data());
  }
  const auto found = qt.find(width);
  if (*caption != '\0' && found != qt.end() && found->second > 0) {
    state.counters["of_qt"] = PerIteration(state, start) / found->second;
  }
}

// The same held down by the left button: the base look and the pressed look
// over it, the heaviest redraw of most themes.
void DrawPressedButton(benchmark::State& state, std::int32_t theme, const QtTimes& qt) {
  BenchHost host(201, 25);
  LumenButton button(host);
  button.InitDefaults();
  button.SetCaption("Get Device");
  button.SetFont(wl::gdi::MakeFont("Arial", 12, true));
  button.SetTheme(theme);
  button.HostPaint();
  button.HostMouseDown(1, 0, 100, 12);
  const Clock::time_point start = Clock::now();
  for (auto _ : state) {
    button.DrawButton();
    benchmark::DoNotOptimize(host.Surface().Pixels().Bits().data());
  }
  const auto found = qt.find(201);
  if (found != qt.end() && found->second > 0) state.counters["of_qt"] = PerIteration(state, start) / found->second;
}

// An 89 x 25 theme 1 button with a 16 x 16 PNG icon beside its caption.
std::string IconFile(const char* name) {
  const std::string path = (std::filesystem::temp_directory_path() / name).string();
  QImage icon(16, 16, QImage::Format_ARGB32);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) icon.setPixel(x, y, qRgba(255 - 16 * x, 16 * y, 100, 16 * y + x));
  }
  icon.save(QString::fromStdString(path), "PNG");
  return path;
}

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
  const std::string files[] = {IconFile("wirelark_bench_icon_a.png"), IconFile("wirelark_bench_icon_b.png")};
  SetUpIconButton(button, true, files[0]);
  std::size_t next = 1;
  for (auto _ : state) {
    button.SetIconSource(files[next]);
    next ^= 1;
    benchmark::DoNotOptimize(host.Surface().Pixels().Bits().data());
  }
}

void QtPushButton(benchmark::State& state, std::int32_t width, const char* caption, QtTimes& qt) {
  QPushButton button(QString::fromUtf8(caption));
  std::unique_ptr<QStyle> fusion(QStyleFactory::create("Fusion"));
  button.setStyle(fusion.get());
  QFont font("Arial");
  font.setPixelSize(16);
  font.setBold(true);
  button.setFont(font);
  button.resize(width, 25);
  button.ensurePolished();
  QImage image(width, 25, QImage::Format_ARGB32_Premultiplied);
  const Clock::time_point start = Clock::now();
  for (auto _ : state) {
    button.render(&image);
    benchmark::DoNotOptimize(image.constBits());
  }
  qt[width] = PerIteration(state, start);
}

// The window's two sizes with their captions: buttonGet and lbCaption.
struct Size {
  std::int32_t width;
  const char* caption;
};
constexpr Size kSizes[] = {{201, "Get Device"}, {585, "Wirelark"}};

// Every theme at both sizes, each against the Qt paint of its size (the
// "of_qt" counter: the redraw's CPU time as a share of Qt's), and pressed at the
// command button's size. The face benchmarks draw no caption.
void RegisterAll(QtTimes& qt) {
  benchmark::RegisterBenchmark("BM_Redraw89x25_NoIcon", BM_Redraw89x25_NoIcon);
  benchmark::RegisterBenchmark("BM_Redraw89x25_PngIcon_Kept", BM_Redraw89x25_PngIcon_Kept);
  benchmark::RegisterBenchmark("BM_Redraw89x25_PngIcon_ReadEachTime", BM_Redraw89x25_PngIcon_ReadEachTime);
  for (const Size& size : kSizes) {
    benchmark::RegisterBenchmark(
        ("BM_QtPushButton_Fusion/" + std::to_string(size.width)).c_str(),
        [size, &qt](benchmark::State& state) { QtPushButton(state, size.width, size.caption, qt); });
  }
  for (std::int32_t theme = 1; theme <= 9; ++theme) {
    for (const Size& size : kSizes) {
      const std::string name = "BM_LumenButton/theme:" + std::to_string(theme) + "/" + std::to_string(size.width);
      benchmark::RegisterBenchmark(name.c_str(), [theme, size, &qt](benchmark::State& state) {
        DrawButton(state, theme, size.width, size.caption, qt);
      });
    }
  }
  for (std::int32_t theme = 1; theme <= 9; ++theme) {
    const std::string name = "BM_LumenButtonPressed/theme:" + std::to_string(theme) + "/201";
    benchmark::RegisterBenchmark(name.c_str(),
                                 [theme, &qt](benchmark::State& state) { DrawPressedButton(state, theme, qt); });
  }
  for (const Size& size : kSizes) {
    for (std::int32_t theme : {5, 1}) {
      const std::string name = "BM_LumenButtonFace/theme:" + std::to_string(theme) + "/" + std::to_string(size.width);
      benchmark::RegisterBenchmark(
          name.c_str(), [theme, size, &qt](benchmark::State& state) { DrawButton(state, theme, size.width, "", qt); });
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QtTimes qt;
  RegisterAll(qt);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
