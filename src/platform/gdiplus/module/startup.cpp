// Start-up and shutdown: the module keeps no state between them, so a token
// only tells a started caller from one that was never started.
#include <atomic>

#include "platform/gdiplus/module/gp_objects.h"

namespace {
std::atomic<std::uintptr_t> startCount{0};
}

WL_GDIPLUS_EXPORT wl::gdiplus::GpStatus GdiplusStartup(std::uintptr_t* token,
                                                       const wl::gdiplus::GdiplusStartupInput* input, void*) {
  if (token == nullptr || input == nullptr) return wl::gdiplus::InvalidParameter;
  if (input->GdiplusVersion != 1) {
    *token = 0;
    return wl::gdiplus::InvalidParameter;
  }
  *token = ++startCount;
  return wl::gdiplus::Ok;
}

WL_GDIPLUS_EXPORT void GdiplusShutdown(std::uintptr_t) {}
