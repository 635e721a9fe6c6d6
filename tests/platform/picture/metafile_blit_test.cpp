// SETDIBITSTODEVICE records that carry a band of scans: played through the
// picture object they paint what the drawing layer's SetDIBitsToDevice
// paints with the same band, first scan and source, and leave the rest.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/picture/picture.h"

namespace wl::gdi {
namespace {

// The 8 x 8 bitmap drawn at (2, 2) leaves a 2-pixel margin on every side of the 12 x 12 page, so
// any painting outside the destination shows up in the comparison.
constexpr std::int32_t kPage = 12;
constexpr std::uint32_t kPageColour = 0x00A0C0EE;

std::vector<std::uint8_t> ReadBlitFile(const std::string& name) {
  std::ifstream in(std::string(WIRELARK_PICTURE_DATA_DIR) + "/../metafile_blits/files/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads a little-endian 32-bit value; SetU32 writes one the same way.
std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return std::uint32_t{b[at]} | std::uint32_t{b[at + 1]} << 8 | std::uint32_t{b[at + 2]} << 16 | std::uint32_t{b[at + 3]} << 24;
}
void SetU32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + std::size_t(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

// A 12 x 12 top-down 32-bit DIB section, selected into a memory DC and filled with the page
// colour. Both the played and the drawn result start from this same state.
struct Surface {
  std::unique_ptr<Bitmap> bitmap;
  std::unique_ptr<DeviceContext> dc;
  Surface() {
    BitmapInfo info;
    info.bmiHeader.biWidth = kPage;
    info.bmiHeader.biHeight = -kPage;
    info.bmiHeader.biBitCount = 32;
    bitmap = CreateDIBSection(nullptr, &info, kDibRgbColors, nullptr);
    dc = CreateCompatibleDC(nullptr);
    SelectObject(dc.get(), bitmap.get());
    bitmap->Fill(kPageColour);
  }
};

// file holds a page fill and one SETDIBITSTODEVICE of an 8 x 8 bitmap to
// (2, 2) from (0, 0), 8 x 8, scans 0 to 8. The record is given the source
// row ySrc and the band of scans scans from firstScan, its bits cut to them.
TEST(MetafileSetDibits, PaintsTheBandOfScansItCarries) {
  for (const char* file : {"emf_setdibits_24bu_full.emf", "emf_setdibits_24td_full.emf", "emf_setdibits_pal4_full.emf"}) {
    const std::vector<std::uint8_t> original = ReadBlitFile(file);
    ASSERT_FALSE(original.empty()) << file;
    std::size_t at = 0;
    while (at + 8 <= original.size() && U32(original, at) != 80) at += U32(original, at + 4);
    // If the walk found no record of type 80, at has run to the end, and this assertion stops the
    // test.
    ASSERT_LT(at + 88, original.size()) << file;
    for (const std::uint32_t ySrc : {0u, 1u, 3u, 5u}) {
      for (const std::uint32_t firstScan : {0u, 2u, 5u}) {
        for (const std::uint32_t scans : {2u, 4u, 8u}) {
          std::vector<std::uint8_t> bytes = original;
          const std::uint32_t offInfo = U32(bytes, at + 48), offBits = U32(bytes, at + 56), bitsSize = U32(bytes, at + 60);
          // The full bitmap has 8 rows. For example, 8 pixels at 24 bits give 192 bytes of bits
          // and a stride of 24.
          const std::uint32_t stride = bitsSize / 8;
          // The band is limited to the rows that exist from firstScan on: with firstScan 5 and
          // scans 8 it is 3.
          const std::uint32_t band = std::min(scans, 8 - firstScan);
          // The height field lies 8 bytes into the bitmap header; a negative height means top-down
          // rows.
          const bool topDown = static_cast<std::int32_t>(U32(bytes, at + offInfo + 8)) < 0;
          // A bottom-up band starts with its lowest scan; a top-down one with its highest.
          const std::size_t keep = (topDown ? 8 - firstScan - band : firstScan) * std::size_t{stride};
          const std::vector<std::uint8_t> bits(bytes.begin() + std::ptrdiff_t(at + offBits + keep),
                                               bytes.begin() + std::ptrdiff_t(at + offBits + keep + band * stride));
          std::copy(bits.begin(), bits.end(), bytes.begin() + std::ptrdiff_t(at + offBits));
          const std::uint32_t cut = bitsSize - band * stride;
          bytes.erase(bytes.begin() + std::ptrdiff_t(at + offBits + band * stride),
                      bytes.begin() + std::ptrdiff_t(at + offBits + bitsSize));
          // The record's size and the file's total at header offset 48 both drop by the bytes
          // removed. Without this, the loader would find the records out of step.
          SetU32(bytes, at + 4, U32(bytes, at + 4) - cut);
          SetU32(bytes, at + 36, ySrc);
          SetU32(bytes, at + 60, band * stride);
          SetU32(bytes, at + 68, firstScan);
          // scans is stored as given, even when it exceeds the band that is actually carried.
          SetU32(bytes, at + 72, scans);
          SetU32(bytes, 48, static_cast<std::uint32_t>(bytes.size()));

          const auto picture = ole::LoadPictureFromBytes(bytes);
          ASSERT_NE(picture, nullptr) << file;
          Surface played;
          // The source starts at the picture's height and has a negative height extent, spanning
          // the whole picture onto the full page.
          picture->Render(played.dc.get(), 0, 0, kPage, kPage, 0, picture->Height(), picture->Width(), -picture->Height(),
                          nullptr);
          BitmapInfo info;
          // Copies the record's bitmap info, but no more than BitmapInfo holds.
          std::copy_n(bytes.begin() + std::ptrdiff_t(at + offInfo), std::min<std::size_t>(U32(bytes, at + 52), sizeof info),
                      reinterpret_cast<std::uint8_t*>(&info));
          Surface drawn;
          // The reference drawing uses the same destination, source, first scan, scan count and
          // cut bits as the record.
          SetDIBitsToDevice(drawn.dc.get(), 2, 2, 8, 8, 0, static_cast<std::int32_t>(ySrc), firstScan, scans,
                            std::span<const std::uint8_t>(bytes).subspan(at + offBits, band * stride), info, kDibRgbColors);
          for (std::int32_t y = 0; y < kPage; ++y) {
            for (std::int32_t x = 0; x < kPage; ++x) {
              // Alpha is masked off, so only colour is compared.
              ASSERT_EQ(played.bitmap->Pixel(x, y) & 0xFFFFFF, drawn.bitmap->Pixel(x, y) & 0xFFFFFF)
                  << file << " ySrc " << ySrc << " scans " << firstScan << "+" << scans << " at " << x << "," << y;
            }
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace wl::gdi
