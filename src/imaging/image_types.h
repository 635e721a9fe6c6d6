#pragma once
#include <cstdint>

namespace wl::imaging {

// ImageType codes of an image's source kind; 0 to 4 equal the picture types.
enum ImageTypeCode : std::int32_t {
  ImageTypeNone = 0,
  ImageTypeBitmap = 1,
  ImageTypeMetafile = 2,
  ImageTypeIcon = 3,
  ImageTypeEnhMetafile = 4,
  ImageTypeCursor = 5,
  ImageTypeStraightAlpha = 6,
  ImageTypePremultipliedAlpha = 7,
  ImageTypeAlphaIcon = 8,
  ImageTypeGif = 9,
  ImageTypePng = 10,
  ImageTypePngIcon = 11,
  ImageTypeAlphaCursor = 12,
};

// ScaleMode values of cBitmap32::ScaleImage; any other value is ScaleModeActual.
enum ScaleModeCode : std::int32_t {
  ScaleModeFit = 0,
  ScaleModeShrinkOnly = 1,
  ScaleModeStretch = 2,
  ScaleModeActual = 3,
};

// Render modes, chosen at construction from the platform version.
enum RenderModeCode : std::int32_t {
  RenderModeFull = 0,           // AlphaBlend with halftone stretching
  RenderModeNoAlphaBlend = 1,   // StretchBlt only
  RenderModeNoHalftone = 3,     // AlphaBlend without halftone
};

}  // namespace wl::imaging
