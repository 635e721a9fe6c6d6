/*
 * Reads module resources from the program's compiled-in resource tree and decodes picture
 * resources. ReadResource builds the path ":ROOT/TYPE/ID" with the type in capitals and the id
 * normalised by IdText, then returns the file's bytes. Both public functions go through it.
 */
#include "platform/resource/resource.h"

#include <QFile>
#include <QString>

namespace wl::res {

namespace {

// Resources larger than this are not read.
constexpr qint64 kMaxResourceBytes = qint64{1} << 28;

// A number prints in decimal, and a name "#digits" that toInt accepts becomes that number, so
// "#0123" and 123 reach the same file. Any other name is upper-cased, so "logo" and "Logo" match.
QString IdText(const ResourceId& id) {
  if (const auto* number = std::get_if<std::int32_t>(&id)) return QString::number(*number);
  const QString name = QString::fromStdString(std::get<std::string>(id));
  if (name.startsWith(u'#')) {
    bool ok = false;
    const int number = name.mid(1).toInt(&ok);
    if (ok) return QString::number(number);
  }
  return name.toUpper();
}

std::optional<std::vector<std::uint8_t>> ReadResource(const Module& module, const QString& type,
                                                      const ResourceId& id) {
  QFile file(QStringLiteral(":") + QString::fromStdString(module.Root()) + u'/' + type.toUpper() + u'/' + IdText(id));
  // A file that does not open, or is over 1 << 28 bytes, gives nullopt before anything is read.
  if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxResourceBytes) return std::nullopt;
  const QByteArray bytes = file.readAll();
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

}  // namespace

const Module& Module::Program() {
  static const Module program("/wirelark");
  return program;
}

std::optional<std::vector<std::uint8_t>> ReadCustomResource(const Module& module, const std::string& type,
                                                            const ResourceId& id) {
  // An empty type finds nothing, without a lookup.
  if (type.empty()) return std::nullopt;
  return ReadResource(module, QString::fromStdString(type), id);
}

std::unique_ptr<ole::Picture> LoadResourcePicture(const Module& module, PictureKind kind, const ResourceId& id) {
  QString type;
  switch (kind) {
    case PictureKind::Bitmap:
      type = QStringLiteral("BITMAP");
      break;
    case PictureKind::Icon:
      type = QStringLiteral("ICON");
      break;
    case PictureKind::Cursor:
      type = QStringLiteral("CURSOR");
      break;
    default:
      return nullptr;
  }
  const auto bytes = ReadResource(module, type, id);
  if (!bytes) return nullptr;
  auto picture = ole::LoadPictureFromBytes(*bytes);
  if (picture == nullptr) return nullptr;
  // Bitmap resources must decode to a bitmap, while both icon and cursor resources must decode to
  // an icon; any other result gives nullptr.
  const bool expected = kind == PictureKind::Bitmap ? picture->Type() == ole::PictureType::Bitmap
                                                    : picture->Type() == ole::PictureType::Icon;
  return expected ? std::move(picture) : nullptr;
}

}  // namespace wl::res
