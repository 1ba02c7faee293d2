// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/FileDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "ui/QtDocumentHost.h"

namespace kalvora::ui {

namespace {

// The extension of a dialog filter's first pattern ("Name (*.x84)" gives "x84"), "" for all
// files.
QString FilterSuffix(const QString& filter) {
  const int star = filter.indexOf("*.");
  if (star < 0) return QString();
  int end = star + 2;
  while (end < filter.size() && filter[end].isLetterOrNumber()) ++end;
  return filter.mid(star + 2, end - star - 2);
}

const QString kAllFiles = QString::fromUtf8("Alle Dateien (*)");

}  // namespace

std::vector<std::pair<QString, document::TenderFormat>> TenderFilters() {
  using document::TenderFormat;
  return {{"GAEB2000 Angebotsaufforderungen (*.d83 *.p83 *.D83 *.P83)", TenderFormat::kGaeb2000},
          {"GAEB90 Angebotsaufforderungen (*.d83 *.D83)", TenderFormat::kGaeb90},
          {"GAEB DA XML (*.x83 *.X83)", TenderFormat::kXml},
          {kAllFiles, TenderFormat::kGaeb2000}};
}

std::vector<std::pair<QString, document::BidFormat>> BidFilters() {
  using document::BidFormat;
  // Each entry names the extension its format is known by.
  const auto entry = [](const char* name, BidFormat format) {
    return std::pair(QString::fromUtf8(name) + " (*" + document::BidExtension(format) + ")", format);
  };
  return {entry("GAEB2000 Angebotsabgabe, Tavelo 8.1", BidFormat::kTavelo),
          entry("GAEB2000 Angebotsabgabe", BidFormat::kGaeb2000),
          entry("GAEB90 Angebotsabgabe", BidFormat::kGaeb90),
          entry("GAEB DA XML Angebotsabgabe X84", BidFormat::kX84),
          {kAllFiles, BidFormat::kGaeb2000}};
}

bool RunFileDialog(QWidget* parent, const FileDialogRequest& request, std::string& path, int& filter) {
  const QStringList& filters = request.filters;
  const QString proposed = FromCorePath(request.defaultFileName);
  QFileDialog dialog(parent, request.title);
  dialog.setObjectName("KalvoraFileDialog");
  // The desktop's own dialog (or its portal) where the platform offers one; Qt's otherwise,
  // as on the offscreen platform of the tests.
  dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(request.fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.promptOverwrite);
  dialog.setNameFilters(filters);
  if (request.filter >= 0 && request.filter < filters.size()) dialog.selectNameFilter(filters[request.filter]);
  dialog.setDefaultSuffix(request.defaultExtension);
  if (!proposed.isEmpty()) {
    const QFileInfo info(proposed);
    if (info.dir().exists()) dialog.setDirectory(info.dir());
    dialog.selectFile(info.fileName());
  }
  // Each format of a save dialog has its extension: choosing another one renames the file.
  if (request.save) {
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, filters](const QString& chosen) {
      const QString suffix = FilterSuffix(chosen);
      if (suffix.isEmpty()) return;
      dialog.setDefaultSuffix(suffix);
      const QFileInfo current(dialog.selectedFiles().value(0));
      bool known = false;
      for (const QString& f : filters)
        known = known || FilterSuffix(f).compare(current.suffix(), Qt::CaseInsensitive) == 0;
      if (known && !current.completeBaseName().isEmpty()) dialog.selectFile(current.completeBaseName() + "." + suffix);
    });
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  path = ToCorePath(dialog.selectedFiles().first());
  filter = static_cast<int>(filters.indexOf(dialog.selectedNameFilter()));
  if (filter < 0) filter = request.filter;
  return true;
}

}  // namespace kalvora::ui
