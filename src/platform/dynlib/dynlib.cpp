/*
 * Maps the program's library names onto shared objects opened with dlopen, and looks exports up
 * with dlsym. LoadLibraryA first checks the process-wide hidden list, then translates the name
 * through SystemPath, and wraps a successful handle in an owning Library whose destructor calls
 * dlclose, so FreeLibrary only has to reset that owner. The hidden list is one function-local
 * static: SetHiddenLibraries replaces it whole, and ScopedHiddenLibraries saves and restores it,
 * so nested scopes unwind in the order they are destroyed. Names are lower-cased when stored and
 * when looked up, so every comparison ignores ASCII case.
 */
#include "platform/dynlib/dynlib.h"

#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

namespace wl::dynlib {
namespace {

// Each byte goes through unsigned char, so bytes above 127 reach std::tolower as non-negative
// values rather than as negative chars.
std::string Lowered(std::string_view name) {
  std::string out(name);
  std::ranges::transform(out, out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// Created on first use, so the list exists before any caller reaches it, whatever order static
// initialisers run in.
std::vector<std::string>& HiddenList() {
  static std::vector<std::string> hidden;
  return hidden;
}

// Only two names map to a path. For example "ZLIB.DLL" lowers to "zlib.dll" and gives the soname
// libz.so.1, which dlopen resolves through the loader's search path, while "gdiplus.dll" gets a
// path beside the executable.
std::optional<std::string> SystemPath(std::string_view name) {
  const std::string key = Lowered(name);
  if (key == "zlib.dll") return std::string("libz.so.1");
  if (key == "gdiplus.dll") return GdiPlusModulePath();
  return std::nullopt;
}

}  // namespace

Library::~Library() {
  if (handle_ != nullptr) dlclose(handle_);
}

std::string GdiPlusModulePath() {
  std::error_code error;
  // /proc/self/exe links to the running executable. When it cannot be read, the bare file name is
  // returned, and dlopen then searches its usual library path for it.
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::string(kGdiPlusModuleFile);
  return (exe.parent_path() / kGdiPlusModuleFile).string();
}

LibraryHandle LoadLibraryA(std::string_view name) {
  if (IsLibraryHidden(name)) return nullptr;
  const auto path = SystemPath(name);
  if (!path) return nullptr;
  // Kept mapped after the last FreeLibrary: the readers load and free their
  // optional libraries at every use, and mapping them again each time would
  // cost more than the decoding.
  void* handle = dlopen(path->c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (handle == nullptr) return nullptr;
  return std::make_unique<Library>(handle);
}

void* GetProcAddress(const Library* library, std::string_view name) {
  // An empty handle, or a Library holding no native handle, gives nullptr without calling dlsym.
  if (library == nullptr || library->NativeHandle() == nullptr) return nullptr;
  // dlsym needs a NUL-terminated string and a string_view carries no terminator, so the name is
  // copied first.
  const std::string symbol(name);
  return dlsym(library->NativeHandle(), symbol.c_str());
}

// Taking the handle by value moves ownership in; the reset runs ~Library, which calls dlclose,
// although RTLD_NODELETE keeps the mapping in place.
void FreeLibrary(LibraryHandle library) { library.reset(); }

void SetHiddenLibraries(std::vector<std::string> names) {
  for (auto& n : names) n = Lowered(n);
  HiddenList() = std::move(names);
}

bool IsLibraryHidden(std::string_view name) {
  const auto& hidden = HiddenList();
  return std::ranges::find(hidden, Lowered(name)) != hidden.end();
}

// The current list is copied into previous_ before SetHiddenLibraries replaces it, so the
// destructor can move it back.
ScopedHiddenLibraries::ScopedHiddenLibraries(std::vector<std::string> names) : previous_(HiddenList()) {
  SetHiddenLibraries(std::move(names));
}

ScopedHiddenLibraries::~ScopedHiddenLibraries() { HiddenList() = std::move(previous_); }

}  // namespace wl::dynlib
