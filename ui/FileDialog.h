// SPDX-License-Identifier: GPL-3.0-or-later
// The program's open and save dialogs (Qt's own, so that they look and answer alike on every
// desktop), and the entries of the import and export dialogs for the document's formats.
#pragma once

#include <QString>
#include <QStringList>
#include <string>
#include <utility>
#include <vector>

#include "document/BidFormat.h"

class QWidget;

namespace kalvora::ui {

struct FileDialogRequest {
  bool save = false;
  QString title;
  QString defaultExtension;     // without the dot
  std::string defaultFileName;  // a core path
  QStringList filters;          // Qt name filters, "Name (*.ext)"
  int filter = 0;               // the entry selected first
  bool fileMustExist = false;
  bool promptOverwrite = false;
};

// True with the chosen path (a core path) and the index of the chosen filter entry when
// confirmed. In a save dialog, choosing another entry gives the file that entry's extension.
bool RunFileDialog(QWidget* parent, const FileDialogRequest& request, std::string& path, int& filter);

// The entries of the import dialog, each with the format it reads, and "all files", which
// reads as GAEB 2000.
std::vector<std::pair<QString, document::TenderFormat>> TenderFilters();
// The entries of the export dialog, each with the format it writes, and "all files", which
// writes GAEB 2000.
std::vector<std::pair<QString, document::BidFormat>> BidFilters();

}  // namespace kalvora::ui
