/*
 * Opens a request's file with the desktop's default handler, accepting only the open operation (an
 * empty operation counts as open). A file containing "://" is parsed strictly as a URL. Anything
 * else is a path resolved against the request's directory, or the current directory when none is
 * given.
 */
#include "platform/shell/desktop_shell.h"

#include <QDesktopServices>
#include <QDir>
#include <QString>
#include <QUrl>

namespace wl::sys {
namespace {

bool IsOpenOperation(const std::string& operation) {
  return operation.empty() || QString::fromStdString(operation).compare("open", Qt::CaseInsensitive) == 0;
}

QUrl TargetUrl(const ShellRequest& request) {
  const QString file = QString::fromStdString(request.file);
  if (file.contains("://")) {
    return QUrl(file, QUrl::StrictMode);
  }
  QDir base(request.directory.empty() ? QDir::currentPath() : QString::fromStdString(request.directory));
  return QUrl::fromLocalFile(base.absoluteFilePath(file));
}

}  // namespace

bool DesktopShell::Execute(const ShellRequest& request) {
  if (!IsOpenOperation(request.operation) || request.file.empty()) {
    return false;
  }
  const QUrl url = TargetUrl(request);
  // Strict parsing can yield an invalid URL, which is refused here.
  if (!url.isValid()) {
    return false;
  }
  return QDesktopServices::openUrl(url);
}

}  // namespace wl::sys
