#pragma once
// The pixels of a record's bitmap at a grid of its columns and rows, as a
// blit samples them, decoded a band of rows at a time: a grid as large as
// the bitmap then takes little memory beside the picture.
#include <QImage>
#include <cstdint>
#include <vector>

#include "platform/picture/metafile_dib.h"

namespace wl::gdi {

class MetafileDibSampler {
 public:
  // columns and rows ascend, lie inside the bitmap and are not empty; the
  // bitmap's bytes must outlive the sampler.
  MetafileDibSampler(const MetafileDib& bitmap, std::vector<std::int32_t> columns, std::vector<std::int32_t> rows);

  // The work of every band's decoding, in the budget's units, for a grid
  // of columns x rows of bitmap (known before the grid is listed).
  static std::int64_t Work(const MetafileDib& bitmap, std::int64_t columns, std::int64_t rows);
  // The pixels of the grid's row at place (an index into rows), one for each
  // column; null when they cannot be decoded.
  const QRgb* Row(std::int32_t place);

 private:
  MetafileDib bitmap_;
  std::vector<std::int32_t> columns_;
  std::vector<std::int32_t> rows_;
  static std::int32_t BandRows(std::int64_t columns, std::int64_t rows);

  std::int32_t bandRows_;
  std::int32_t bandFirst_ = 0;
  QImage band_;
};

}  // namespace wl::gdi
