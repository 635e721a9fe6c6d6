// Checks the drawing layer against the reference pixels: every case file of
// a directory (the project's copy by default), every pixel and result.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "fixture_block.h"
#include "platform/gdi/gdi.h"
#include "platform/picture/picture.h"

#ifndef WL_GDI_FIXTURE_DIR
#error "WL_GDI_FIXTURE_DIR must name the default fixture directory"
#endif

namespace wl::gdi::fixtures {
namespace {

using Image = std::vector<std::vector<std::uint32_t>>;

// What a case produced: its result, and pixels or a region mask.
struct Outcome {
  // The comparison step checks the result only when both this value and the case's expected value
  // are set.
  std::optional<std::int64_t> result;  // nullopt: not checked
  Image pixels;
  // One string per row, with '#' for points inside the region and '.' for points outside it.
  std::vector<std::string> mask;
};

// A fresh 32-bit DIB section selected into its own memory context.
struct Surface {
  // Declared before dc, so the context is destroyed first while its selected bitmap still exists.
  std::unique_ptr<Bitmap> bitmap;
  std::unique_ptr<DeviceContext> dc;

  Surface(std::int64_t width, std::int64_t height, bool topDown) {
    BitmapInfo info;
    info.bmiHeader.biWidth = static_cast<std::int32_t>(width);
    // A negative height asks for top-down rows, as in the DIB header convention.
    info.bmiHeader.biHeight = static_cast<std::int32_t>(topDown ? -height : height);
    info.bmiHeader.biBitCount = 32;
    bitmap = CreateDIBSection(nullptr, &info, kDibRgbColors, nullptr);
    dc = CreateCompatibleDC(nullptr);
    // Both a failed creation and a failed selection abort the case with an exception.
    if (bitmap == nullptr || SelectObject(dc.get(), bitmap.get()) == nullptr)
      throw std::runtime_error("cannot make the surface");
  }
  // The image is indexed by visual row, and each word is set through SetPixelWord, so the
  // surface's row order does not matter.
  void Fill(const Image& image) {
    for (std::size_t y = 0; y < image.size(); ++y)
      for (std::size_t x = 0; x < image[y].size(); ++x)
        bitmap->SetPixelWord(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), image[y][x]);
  }
  // Reads every pixel by visual row, top first, so results compare equally for both orientations.
  Image Read() const {
    Image image(static_cast<std::size_t>(bitmap->Height()));
    for (std::int32_t y = 0; y < bitmap->Height(); ++y)
      for (std::int32_t x = 0; x < bitmap->Width(); ++x) image[std::size_t(y)].push_back(bitmap->Pixel(x, y));
    return image;
  }
};

Colour ParseRgb(const std::string& text) {
  // For example, "#102030" becomes MakeColour(0x10, 0x20, 0x30); any text that is not 7 characters
  // starting with '#' throws.
  if (text.size() != 7 || text[0] != '#') throw std::runtime_error("not #RRGGBB: " + text);
  const std::uint32_t rgb = ParseHex(text.substr(1));
  return MakeColour(static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                    static_cast<std::uint8_t>(rgb));
}

// Only "topdown" or "bottomup" is accepted; any other value, or a missing key, throws.
bool TopDown(const FixtureBlock& block, const std::string& key = "orient") {
  const std::string& orient = block.Text(key);
  if (orient != "topdown" && orient != "bottomup") throw std::runtime_error("bad orientation " + orient);
  return orient == "topdown";
}

// Narrows the 64-bit key value with a plain cast, so values past the 32-bit range are not checked.
std::int32_t I32(const FixtureBlock& block, const std::string& key) { return static_cast<std::int32_t>(block.Int(key)); }

// Runs one case file's blocks. Input blocks must be registered in inputs before the cases that
// name them.
class Runner {
 public:
  // Where a case's files are: files/ beside its case file.
  std::filesystem::path directory;
  // Input blocks named by role=source / role=destination, per file.
  std::map<std::string, const FixtureBlock*> inputs;

  // Looks up the case's family in a table of member functions; a family not in the table throws
  // rather than being skipped.
  Outcome Run(const FixtureBlock& c) {
    static const std::map<std::string, Outcome (Runner::*)(const FixtureBlock&)> kFamilies = {
        {"roundrgn", &Runner::RoundRgn},     {"roundrect", &Runner::RoundRectCase}, {"gradient", &Runner::Gradient},
        {"line", &Runner::Line},             {"setpixel", &Runner::SetPixelCase},   {"alphablend", &Runner::Blend},
        {"stretchblt", &Runner::Stretch},    {"setdibits", &Runner::SetDIBits},     {"getdibits", &Runner::GetDIBits},
        {"metafile", &Runner::MetafileCase},
    };
    auto it = kFamilies.find(c.family);
    if (it == kFamilies.end()) throw std::runtime_error("unknown family " + c.family);
    return (this->*(it->second))(c);
  }

 private:
  const FixtureBlock& Input(const std::string& name) {
    auto it = inputs.find(name);
    if (it == inputs.end()) throw std::runtime_error("no input block named " + name);
    return *it->second;
  }

  // When bg is exactly 8 hex digits, the whole surface is filled with that word; otherwise bg
  // names an input block whose pixels are copied in.
  Surface Destination(const FixtureBlock& c) {
    Surface surface(c.Int("W"), c.Int("H"), TopDown(c));
    const std::string& bg = c.Text("bg");
    if (bg.size() == 8 && bg.find_first_not_of("0123456789ABCDEFabcdef") == std::string::npos) {
      surface.bitmap->Fill(ParseHex(bg));
    } else {
      surface.Fill(Input(bg).Pixels());
    }
    return surface;
  }

  Outcome RoundRgn(const FixtureBlock& c) {
    auto region = CreateRoundRectRgn(I32(c, "left"), I32(c, "top"), I32(c, "right"), I32(c, "bottom"), I32(c, "cw"),
                                     I32(c, "ch"));
    Outcome out;
    // The region kind as a number, or 0 when no region was created; the mask is still built,
    // passing a null region to PtInRegion.
    out.result = region ? static_cast<std::int64_t>(region->Kind()) : 0;
    for (std::int64_t y = 0; y < c.Int("H"); ++y) {
      std::string row;
      for (std::int64_t x = 0; x < c.Int("W"); ++x)
        row += PtInRegion(region.get(), static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)) ? '#' : '.';
      out.mask.push_back(row);
    }
    return out;
  }

  Outcome RoundRectCase(const FixtureBlock& c) {
    Surface s = Destination(c);
    SetDCPenColor(s.dc.get(), ParseRgb(c.Text("pen")));
    const bool ok = RoundRect(s.dc.get(), I32(c, "left"), I32(c, "top"), I32(c, "right"), I32(c, "bottom"),
                              I32(c, "cw"), I32(c, "ch"));
    return Outcome{ok ? 1 : 0, s.Read(), {}};
  }

  static TriVertex Vertex(const FixtureBlock& c, const std::string& n) {
    // Each 8-bit channel moves to the high byte of its 16-bit field, so 0x7F becomes 0x7F00. The
    // alpha key's hex value is used as-is.
    const Colour colour = ParseRgb(c.Text("col" + n));
    return TriVertex{I32(c, "x" + n), I32(c, "y" + n), static_cast<std::uint16_t>(RedOf(colour) << 8),
                     static_cast<std::uint16_t>(GreenOf(colour) << 8), static_cast<std::uint16_t>(BlueOf(colour) << 8),
                     static_cast<std::uint16_t>(c.Hex("alpha" + n))};
  }

  Outcome Gradient(const FixtureBlock& c) {
    Surface s = Destination(c);
    const TriVertex vertices[] = {Vertex(c, "0"), Vertex(c, "1")};
    const GradientRectIndex rect{0, 1};
    const std::string& mode = c.Text("mode");
    // Any mode other than the two rectangle modes throws.
    if (mode != "GRADIENT_FILL_RECT_H" && mode != "GRADIENT_FILL_RECT_V") throw std::runtime_error("mode " + mode);
    const bool ok = GradientFill(s.dc.get(), vertices, std::span(&rect, 1),
                                 mode == "GRADIENT_FILL_RECT_H" ? GradientMode::RectH : GradientMode::RectV);
    return Outcome{ok ? 1 : 0, s.Read(), {}};
  }

  Outcome Line(const FixtureBlock& c) {
    Surface s = Destination(c);
    SetDCPenColor(s.dc.get(), ParseRgb(c.Text("pen")));
    // The result of MoveToEx is ignored; only the LineTo result is recorded.
    MoveToEx(s.dc.get(), I32(c, "x1"), I32(c, "y1"), nullptr);
    const bool ok = LineTo(s.dc.get(), I32(c, "x2"), I32(c, "y2"));
    return Outcome{ok ? 1 : 0, s.Read(), {}};
  }

  Outcome SetPixelCase(const FixtureBlock& c) {
    Surface s = Destination(c);
    const std::int32_t x = I32(c, "x");
    const std::int32_t y = I32(c, "y");
    const Colour got = SetPixel(s.dc.get(), x, y, c.Hex("colorref"));
    // The returned colour is recorded only for points inside the W × H surface; for points
    // outside, the result stays unchecked.
    const bool inside = x >= 0 && y >= 0 && x < c.Int("W") && y < c.Int("H");
    Outcome out{std::nullopt, s.Read(), {}};
    if (inside) out.result = static_cast<std::int32_t>(got);
    return out;
  }

  Surface SourceSurface(const FixtureBlock& c) {
    const FixtureBlock& block = Input(c.Text("src"));
    // The size comes from the case's srcW and srcH, while the orientation and pixels come from the
    // named input block.
    Surface source(c.Int("srcW"), c.Int("srcH"), TopDown(block));
    source.Fill(block.Pixels());
    return source;
  }

  static void ApplyStretchMode(DeviceContext* dc, const std::string& mode) {
    static const std::map<std::string, StretchMode> kModes = {{"BLACKONWHITE", StretchMode::BlackOnWhite},
                                                              {"WHITEONBLACK", StretchMode::WhiteOnBlack},
                                                              {"COLORONCOLOR", StretchMode::ColorOnColor},
                                                              {"HALFTONE", StretchMode::Halftone}};
    // "default" leaves the context's own mode untouched.
    if (mode == "default") return;
    auto it = kModes.find(mode);
    if (it == kModes.end()) throw std::runtime_error("stretch mode " + mode);
    SetStretchBltMode(dc, it->second);
  }

  Outcome Blend(const FixtureBlock& c) {
    // The source is built first, so both input lookups happen before anything is drawn.
    Surface source = SourceSurface(c);
    Surface s = Destination(c);
    ApplyStretchMode(s.dc.get(), c.Text("stretchmode"));
    if (c.Text("blendop") != "AC_SRC_OVER") throw std::runtime_error("blend op " + c.Text("blendop"));
    const std::string& format = c.Text("alphaformat");
    const BlendFunction blend{kAcSrcOver, static_cast<std::uint8_t>(c.Int("blendflags")),
                              static_cast<std::uint8_t>(c.Int("sca")),
                              format == "AC_SRC_ALPHA" ? kAcSrcAlpha : static_cast<std::uint8_t>(std::stoi(format))};
    const bool ok = AlphaBlend(s.dc.get(), I32(c, "xdst"), I32(c, "ydst"), I32(c, "wdst"), I32(c, "hdst"),
                               source.dc.get(), I32(c, "xsrc"), I32(c, "ysrc"), I32(c, "wsrc"), I32(c, "hsrc"), blend);
    return Outcome{ok ? 1 : 0, s.Read(), {}};
  }

  // A metafile played through the picture object at the case's size, as
  // the image library decodes it; only the colours are compared.
  Outcome MetafileCase(const FixtureBlock& c) {
    const std::filesystem::path path = directory / "files" / c.Text("file");
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file. The stream counts as failed only when the read stopped before end of
    // file.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in && !in.eof()) throw std::runtime_error("cannot read " + path.string());
    const auto picture = ole::LoadPictureFromBytes(bytes);
    if (picture == nullptr) throw std::runtime_error("no picture in " + path.string());
    Surface s(c.Int("w"), c.Int("h"), false);
    // Renders the whole picture into the w × h surface, with the source origin at the picture's
    // height and a negative source height.
    picture->Render(s.dc.get(), 0, 0, I32(c, "w"), I32(c, "h"), 0, picture->Height(), picture->Width(),
                    -picture->Height(), nullptr);
    Outcome outcome{std::nullopt, s.Read(), {}};
    for (auto& row : outcome.pixels)
      for (std::uint32_t& word : row) word &= 0xFFFFFFu;
    return outcome;
  }

  Outcome Stretch(const FixtureBlock& c) {
    Surface source = SourceSurface(c);
    Surface s = Destination(c);
    ApplyStretchMode(s.dc.get(), c.Text("stretchmode"));
    if (c.Text("rop") != "SRCCOPY") throw std::runtime_error("rop " + c.Text("rop"));
    const bool ok = StretchBlt(s.dc.get(), I32(c, "xdst"), I32(c, "ydst"), I32(c, "wdst"), I32(c, "hdst"),
                               source.dc.get(), I32(c, "xsrc"), I32(c, "ysrc"), I32(c, "wsrc"), I32(c, "hsrc"),
                               RasterOp::SrcCopy);
    return Outcome{ok ? 1 : 0, s.Read(), {}};
  }

  // Packs srcpix (top row first) into DIB rows of the given depth; unused
  // bits and padding are 0xEE.
  static std::vector<std::uint8_t> PackSource(const FixtureBlock& c, BitmapInfo& info) {
    const std::int64_t width = c.Int("srcW");
    const std::int64_t height = c.Int("srcH");
    const bool topDown = TopDown(c, "srcorient");
    const auto bpp = static_cast<std::uint16_t>(c.Int("srcbpp"));
    info.bmiHeader.biWidth = static_cast<std::int32_t>(width);
    info.bmiHeader.biHeight = static_cast<std::int32_t>(topDown ? -height : height);
    info.bmiHeader.biBitCount = bpp;
    info.bmiHeader.biClrUsed = c.Has("clrused") ? static_cast<std::uint32_t>(c.Int("clrused")) : 0;
    if (c.Has("palette") && c.Text("palette") != "none") {
      const auto entries = SplitList(c.Text("palette"), ',');
      for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::uint32_t w = ParseHex(entries[i]);
        info.bmiColors[i] = RgbQuad{static_cast<std::uint8_t>(w), static_cast<std::uint8_t>(w >> 8),
                                    static_cast<std::uint8_t>(w >> 16), static_cast<std::uint8_t>(w >> 24)};
      }
    }
    // Rows are padded to 4 bytes; for example, 5 pixels at 4 bpp take 20 bits, and (20 + 31) / 32
    // × 4 gives 4 bytes.
    const std::size_t stride = static_cast<std::size_t>(((width * bpp + 31) / 32) * 4);
    std::vector<std::uint8_t> bits(stride * static_cast<std::size_t>(height), 0xEE);
    const auto pixels = SplitList(c.Text("srcpix"), ',');
    // srcpix must hold exactly width × height entries, listed top row first.
    if (static_cast<std::int64_t>(pixels.size()) != width * height) throw std::runtime_error("srcpix count");
    for (std::int64_t y = 0; y < height; ++y) {
      // Bottom-up DIBs store the bottom row first, so visual row y goes to memory row height − 1 −
      // y.
      std::uint8_t* row = bits.data() + static_cast<std::size_t>(topDown ? y : height - 1 - y) * stride;
      for (std::int64_t x = 0; x < width; ++x) {
        const std::string& p = pixels[static_cast<std::size_t>(y * width + x)];
        // An entry starting with '#' is hex. Otherwise, depths up to 8 read a decimal palette
        // index and deeper ones read hex.
        const std::uint32_t v = p[0] == '#' ? ParseHex(p.substr(1)) : (bpp <= 8 ? std::stoul(p) : ParseHex(p));
        const auto ux = static_cast<std::size_t>(x);
        if (bpp <= 8) {
          const unsigned perByte = 8u / bpp;
          // The leftmost pixel takes the high bits. For example, at 4 bpp pixel 0 shifts by 4 and
          // pixel 1 by 0, keeping the other nibble and any 0xEE bits.
          const unsigned shift = 8 - bpp * (static_cast<unsigned>(ux % perByte) + 1);
          const unsigned mask = ((1u << bpp) - 1) << shift;
          row[ux / perByte] = static_cast<std::uint8_t>((row[ux / perByte] & ~mask) | ((v << shift) & mask));
        } else {
          // Depths above 8 store the value little-endian, one byte per 8 bits.
          for (unsigned b = 0; b < bpp / 8u; ++b) row[ux * (bpp / 8) + b] = static_cast<std::uint8_t>(v >> (8 * b));
        }
      }
    }
    return bits;
  }

  Outcome SetDIBits(const FixtureBlock& c) {
    Surface s = Destination(c);
    BitmapInfo info;
    const std::vector<std::uint8_t> bits = PackSource(c, info);
    const int lines = SetDIBitsToDevice(
        s.dc.get(), I32(c, "xdst"), I32(c, "ydst"), static_cast<std::uint32_t>(c.Int("w")),
        static_cast<std::uint32_t>(c.Int("h")), I32(c, "xsrc"), I32(c, "ysrc"),
        static_cast<std::uint32_t>(c.Int("startscan")), static_cast<std::uint32_t>(c.Int("lines")), bits, info,
        kDibRgbColors);
    // The case's result is the line count that SetDIBitsToDevice returns.
    return Outcome{lines, s.Read(), {}};
  }

  Outcome GetDIBits(const FixtureBlock& c) {
    BitmapInfo source;
    const std::vector<std::uint8_t> bits = PackSource(c, source);
    auto screen = GetDC(nullptr);
    // The packed source becomes a device bitmap through the screen context; a failed creation
    // passes null on to GetDIBits.
    auto ddb = CreateDIBitmap(screen.get(), &source.bmiHeader, kCbmInit, bits, &source, kDibRgbColors);
    if (c.Text("ddb") == "ok") {
      BitmapDescription d;
      // When ddb is "ok", the case expects a 24-byte description with the listed depth and no
      // pixel pointer; any other outcome aborts the case.
      if (ddb == nullptr || GetObjectA(ddb.get(), d) != 24 || d.bmBitsPixel != c.Int("ddbbpp") || d.bmBits != nullptr)
        throw std::runtime_error("the device bitmap is not as the case describes it");
    }
    const std::int64_t width = c.Int("W");
    const std::int64_t height = c.Int("H");
    const bool topDown = TopDown(c, "outorient");
    if (c.Int("outbpp") != 32) throw std::runtime_error("outbpp");
    BitmapInfo out;
    out.bmiHeader.biWidth = static_cast<std::int32_t>(width);
    out.bmiHeader.biHeight = static_cast<std::int32_t>(topDown ? -height : height);
    out.bmiHeader.biBitCount = 32;
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(width * height * 4));
    const std::uint32_t prefill = c.Hex("prefill");
    // Repeats prefill little-endian across every 4 bytes, so any pixel that GetDIBits leaves
    // untouched reads back as prefill.
    for (std::size_t i = 0; i < buffer.size(); ++i) buffer[i] = static_cast<std::uint8_t>(prefill >> (8 * (i % 4)));
    const int lines = wl::gdi::GetDIBits(screen.get(), ddb.get(), static_cast<std::uint32_t>(c.Int("startscan")),
                                         static_cast<std::uint32_t>(c.Int("lines")), buffer, out, kDibRgbColors);
    Outcome outcome{lines, Image(static_cast<std::size_t>(height)), {}};
    for (std::int64_t y = 0; y < height; ++y) {
      // Converts the buffer's memory row back to the visual row, as PackSource does in the other
      // direction.
      const std::size_t memoryRow = static_cast<std::size_t>(topDown ? y : height - 1 - y);
      for (std::int64_t x = 0; x < width; ++x) {
        const std::uint8_t* p = buffer.data() + (memoryRow * static_cast<std::size_t>(width) + std::size_t(x)) * 4;
        outcome.pixels[std::size_t(y)].push_back(std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 |
                                                 std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24);
      }
    }
    return outcome;
  }
};

// Compares and reports; true when the case matches.
bool Check(const FixtureBlock& c, const Outcome& got) {
  std::vector<std::string> problems;
  // The result is compared only when both sides have a value; for example, an outside SetPixel
  // leaves it unset.
  if (got.result && c.result && *got.result != *c.result)
    problems.push_back("result: expected " + std::to_string(*c.result) + ", got " + std::to_string(*got.result));
  char text[96];
  if (c.family == "roundrgn") {
    // Stops after six problems per case, so that one broken case cannot flood the output.
    for (std::size_t y = 0; y < c.lines.size() && problems.size() < 6; ++y) {
      const std::string& want = c.lines[y];
      const std::string have = y < got.mask.size() ? got.mask[y] : std::string();
      for (std::size_t x = 0; x < want.size() && problems.size() < 6; ++x) {
        // Missing rows and columns show as '?' and always count as a mismatch.
        const char h = x < have.size() ? have[x] : '?';
        if (h != want[x]) {
          std::snprintf(text, sizeof text, "(%zu,%zu): expected %c, got %c", x, y, want[x], h);
          problems.push_back(text);
        }
      }
    }
  } else {
    const Image want = c.Pixels();
    for (std::size_t y = 0; y < want.size() && problems.size() < 6; ++y) {
      for (std::size_t x = 0; x < want[y].size() && problems.size() < 6; ++x) {
        const bool present = y < got.pixels.size() && x < got.pixels[y].size();
        // A missing pixel is reported as 0 and always counts as a mismatch, even when 0 was
        // expected.
        const std::uint32_t h = present ? got.pixels[y][x] : 0;
        if (!present || h != want[y][x]) {
          std::snprintf(text, sizeof text, "(%zu,%zu): expected %08X, got %08X", x, y, want[y][x], h);
          problems.push_back(text);
        }
      }
    }
  }
  if (problems.empty()) return true;
  std::cout << "MISMATCH " << c.header << "\n";
  for (const std::string& p : problems) std::cout << "  " << p << "\n";
  return false;
}

int CheckDirectory(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> files;
  // Only .txt files are read, sorted so that the run order and output are the same each time.
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() == ".txt") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  if (files.empty()) {
    std::cout << "no case files in " << dir << "\n";
    // An empty directory counts as a failure, so a mistyped path cannot pass.
    return 1;
  }
  int failed = 0;
  int total = 0;
  for (const auto& file : files) {
    // A fresh Runner for each file, so input names from one file never resolve in another. The
    // stored pointers point into blocks, which is not changed during the loop.
    Runner runner;
    runner.directory = file.parent_path();
    int fileCases = 0;
    int fileFailed = 0;
    std::vector<FixtureBlock> blocks;
    try {
      blocks = FixtureBlock::ReadFile(file);
    } catch (const std::exception& e) {
      std::cout << file.filename().string() << ": " << e.what() << "\n";
      // A file that cannot be parsed counts as one failure, and its cases are not counted.
      ++failed;
      continue;
    }
    for (const FixtureBlock& block : blocks) {
      const auto role = block.keys.find("role");
      // Input blocks are registered and not run. Since this is a single pass, an input block must
      // come before the cases that use it.
      if (role != block.keys.end() && (role->second == "source" || role->second == "destination")) {
        runner.inputs[block.Text("name")] = &block;
        continue;
      }
      ++fileCases;
      try {
        if (!Check(block, runner.Run(block))) ++fileFailed;
      } catch (const std::exception& e) {
        std::cout << "ERROR " << block.header << "\n  " << e.what() << "\n";
        // An exception from a case, such as a missing key or an unknown family, counts that case
        // as failed and goes on to the next.
        ++fileFailed;
      }
    }
    std::cout << file.filename().string() << ": " << fileCases << " cases, " << fileFailed << " failed\n";
    total += fileCases;
    failed += fileFailed;
  }
  std::cout << (failed == 0 ? "all " : "") << total << " cases checked, " << failed << " failed\n";
  return failed == 0 ? 0 : 1;
}

}  // namespace
}  // namespace wl::gdi::fixtures

int main(int argc, char** argv) {
  // More than one argument gives exit code 2. Otherwise the exit code is 0 when every case matched
  // and 1 on any failure.
  if (argc > 2) {
    std::cerr << "usage: gdi_fixtures [DIR]\n";
    return 2;
  }
  const std::filesystem::path dir = argc == 2 ? argv[1] : WL_GDI_FIXTURE_DIR;
  return wl::gdi::fixtures::CheckDirectory(dir);
}
