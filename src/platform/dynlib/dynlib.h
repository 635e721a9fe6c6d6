#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace wl::dynlib {

// A loaded library; FreeLibrary (or the owner going away) unloads it.
class Library {
 public:
  explicit Library(void* handle) : handle_(handle) {}
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;
  ~Library();
  void* NativeHandle() const { return handle_; }

 private:
  void* handle_;
};

using LibraryHandle = std::unique_ptr<Library>;

// Loads a library by the name the program knows it under: "zlib.dll" is the
// system zlib (libz.so.1), "gdiplus.dll" our GDI+ module beside the running
// executable (GdiPlusModulePath). Names are matched without regard to case.
// Any other name, a hidden library or a failed load gives an empty handle.
LibraryHandle LoadLibraryA(std::string_view name);
// The address of an export, nullptr for an empty handle or a missing export.
void* GetProcAddress(const Library* library, std::string_view name);
// Unloads the library; an empty handle is accepted.
void FreeLibrary(LibraryHandle library);

// Where "gdiplus.dll" is looked for: kGdiPlusModuleFile in the directory of
// the running executable.
inline constexpr std::string_view kGdiPlusModuleFile = "libwl_gdiplus.so";
std::string GdiPlusModulePath();

// Hidden libraries fail to load as if they were not installed, so tests and
// tools can take the route the program takes without them. Names as for
// LoadLibraryA; the list replaces the previous one.
void SetHiddenLibraries(std::vector<std::string> names);
bool IsLibraryHidden(std::string_view name);

// Hides libraries for the life of the object and restores the previous list.
class ScopedHiddenLibraries {
 public:
  explicit ScopedHiddenLibraries(std::vector<std::string> names);
  ScopedHiddenLibraries(const ScopedHiddenLibraries&) = delete;
  ScopedHiddenLibraries& operator=(const ScopedHiddenLibraries&) = delete;
  ~ScopedHiddenLibraries();

 private:
  std::vector<std::string> previous_;
};

// Looks an export up and casts it to the function type F.
template <typename F>
F* GetProc(const Library* library, std::string_view name) {
  return reinterpret_cast<F*>(GetProcAddress(library, name));
}

}  // namespace wl::dynlib
