#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/picture/picture.h"

namespace wl::res {

// A resource identifier: a number, or a name (matched without regard to
// case; "#123" names the number 123).
using ResourceId = std::variant<std::int32_t, std::string>;

// The picture kinds of a module's picture resources.
enum class PictureKind : std::int16_t { Bitmap = 0, Icon = 1, Cursor = 2 };

// An application module whose resources can be read: the files compiled into
// the program under a root of its resource tree. A resource lives at
// ROOT/TYPE/ID, with TYPE and a named ID in capitals, a numbered ID in
// decimal digits; picture resources under the types BITMAP, ICON and CURSOR
// as whole BMP, ICO and CUR files.
class Module {
 public:
  explicit Module(std::string root) : root_(std::move(root)) {}
  // The program's own module.
  static const Module& Program();
  const std::string& Root() const { return root_; }

 private:
  std::string root_;
};

// The bytes of the custom resource of type and id; nullopt when there is none.
std::optional<std::vector<std::uint8_t>> ReadCustomResource(const Module& module, const std::string& type,
                                                            const ResourceId& id);
// The picture resource id of kind as a picture object; nullptr when there is
// none or it cannot be decoded.
std::unique_ptr<ole::Picture> LoadResourcePicture(const Module& module, PictureKind kind, const ResourceId& id);

}  // namespace wl::res
