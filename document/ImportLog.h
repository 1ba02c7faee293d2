// SPDX-License-Identifier: GPL-3.0-or-later
// The import log: what the reader, the importer and the check found in a tender request, as
// the text the log dialog shows and saves.
#pragma once

#include <ctime>
#include <string>

#include "document/DocumentHost.h"
#include "toolbox/GaebTree.h"

namespace kalvora::document {

// The format the file of a log was read as.
enum class LogKind { kGaeb2000, kGaeb90, kXml };

// Header line with path, date and time, then one line per message in list order; messages
// of severity 3 are never listed; a message text met more than once stands once, where it
// was met first, with " (N-mal)". The GAEB 2000 and the GAEB DA XML logs put "Zeile L,
// Spalte C: " before messages that have a position. listed (when given) receives the number
// of message lines.
std::string BuildImportLog(const GaebTree& tree, const std::string& path, LogKind kind, const std::tm& now,
                           int* listed = nullptr);

// The dialog of a log built now. The GAEB 2000 and GAEB DA XML logs have no dialog when
// nothing was listed (the result is false); the GAEB 90 log always has one.
bool MakeImportLogReport(const GaebTree& tree, const std::string& path, LogKind kind, ReportRequest& report);

// The file a saved log is proposed under: the same folder and name with ".log"
// ("unbekannt" when the path has no name).
std::string ProposedLogPath(const std::string& path);

}  // namespace kalvora::document
