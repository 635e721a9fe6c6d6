// Loading the optional libraries by the names the program knows them under.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/dynlib/dynlib.h"

namespace wl::dynlib {
namespace {

// Library names match whatever their case. Each spelling must give a handle that exports crc32 and
// uncompress, while an unknown export name still gives null.
TEST(DynlibTest, ZlibLoadsUnderItsNameInAnyCase) {
  for (const char* name : {"zlib.dll", "ZLIB.DLL", "Zlib.Dll"}) {
    auto lib = LoadLibraryA(name);
    ASSERT_NE(lib, nullptr) << name;
    EXPECT_NE(GetProcAddress(lib.get(), "crc32"), nullptr);
    EXPECT_NE(GetProcAddress(lib.get(), "uncompress"), nullptr);
    EXPECT_EQ(GetProcAddress(lib.get(), "NoSuchExport"), nullptr);
    // The handle is moved into FreeLibrary, so lib is left empty at the end of each pass.
    FreeLibrary(std::move(lib));
  }
}

// A system library name and the platform's own zlib file name both give null, because only names
// on the program's list resolve. An empty name and a null handle also give null, and freeing null
// must simply return.
TEST(DynlibTest, UnknownNamesAndEmptyHandlesGiveNothing) {
  EXPECT_EQ(LoadLibraryA("kernel32.dll"), nullptr);
  EXPECT_EQ(LoadLibraryA("libz.so.1"), nullptr) << "only the program's own names map to libraries";
  EXPECT_EQ(LoadLibraryA(""), nullptr);
  EXPECT_EQ(GetProcAddress(nullptr, "crc32"), nullptr);
  FreeLibrary(nullptr);
}

TEST(DynlibTest, GdiPlusIsTheModuleBesideTheExecutable) {
  // The test executable's real path comes from /proc/self/exe, and the module is expected in that
  // directory.
  const auto exe = std::filesystem::read_symlink("/proc/self/exe");
  EXPECT_EQ(std::filesystem::path(GdiPlusModulePath()), exe.parent_path() / kGdiPlusModuleFile);
  auto lib = LoadLibraryA("gdiplus.dll");
  ASSERT_NE(lib, nullptr) << "the build copies the module next to this test";
  for (const char* name : {"GdiplusStartup", "GdiplusShutdown", "GdipLoadImageFromFile", "GdipLoadImageFromStream",
                           "GdipGetImageBounds", "GdipGetImagePixelFormat", "GdipDisposeImage", "GdipCreateFromHDC",
                           "GdipDeleteGraphics", "GdipDrawImageRectRectI"}) {
    EXPECT_NE(GetProcAddress(lib.get(), name), nullptr) << name;
  }
  EXPECT_EQ(GetProcAddress(lib.get(), "DecodePng"), nullptr) << "only the flat calls are exported";
}

// A hidden library fails to load even though it is present, and hiding matches names regardless of
// case, so "GDIPLUS.DLL" hides "gdiplus.dll".
TEST(DynlibTest, HiddenLibrariesFailToLoadUntilShownAgain) {
  {
    ScopedHiddenLibraries hidden({"GDIPLUS.DLL", "zlib.dll"});
    EXPECT_TRUE(IsLibraryHidden("gdiplus.dll"));
    EXPECT_EQ(LoadLibraryA("gdiplus.dll"), nullptr);
    EXPECT_EQ(LoadLibraryA("zlib.dll"), nullptr);
    {
      ScopedHiddenLibraries onlyZlib({"zlib.dll"});
      // While the inner scope lives, only zlib is hidden, so the inner set replaces the outer one
      // instead of adding to it.
      EXPECT_NE(LoadLibraryA("gdiplus.dll"), nullptr);
    }
    // When the inner scope ends, the outer set is back in force. When the outer scope ends,
    // nothing is hidden.
    EXPECT_EQ(LoadLibraryA("gdiplus.dll"), nullptr);
  }
  EXPECT_FALSE(IsLibraryHidden("zlib.dll"));
  EXPECT_NE(LoadLibraryA("zlib.dll"), nullptr);
}

}  // namespace
}  // namespace wl::dynlib
