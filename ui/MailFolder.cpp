// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/MailFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <cstdlib>
#include <ctime>

namespace kalvora::ui {

namespace {

const char* const kPrefix = "kalvora-mail-";
constexpr std::time_t kOld = 24 * 60 * 60;

// A real folder (not a link) that belongs to the user and that nobody else may enter.
bool IsOwnPrivateFolder(const QByteArray& path, struct stat& st) {
  return ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
         (st.st_mode & 077) == 0;
}

}  // namespace

QString CreateMailFolder() {
  QByteArray path = QFile::encodeName(QDir::tempPath() + "/" + kPrefix + "XXXXXX");
  // mkdtemp picks an unused random name and makes the folder with mode 0700 in one step, so
  // nobody can have made it first; the check holds the bid back if anything else happened.
  if (!::mkdtemp(path.data())) return QString();
  struct stat st {};
  if (!IsOwnPrivateFolder(path, st)) return QString();
  return QFile::decodeName(path);
}

void RemoveOldMailFolders() {
  QDir temp(QDir::tempPath());
  const std::time_t now = std::time(nullptr);
  const QStringList names =
      temp.entryList({QString(kPrefix) + "*"}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks);
  for (const QString& name : names) {
    const QString path = temp.filePath(name);
    struct stat st {};
    // Folders of the program's earlier versions were open to all; they are the user's all
    // the same.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
      continue;
    if (now - st.st_mtime >= kOld) QDir(path).removeRecursively();
  }
}

}  // namespace kalvora::ui
