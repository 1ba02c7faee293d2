// The import log: what the reader, the importer and the check found in a tender request, as
// the text the log dialog shows and saves.
#pragma once

#include <ctime>
#include <string>

#include "document/DocumentHost.h"
#include "toolbox/GaebTree.h"

namespace kalvora::document {

// Header line with path, date and time, then one line per message in list order; messages
// of severity 3 are never listed. The GAEB 2000 log puts "Zeile L, Spalte C: " before
// messages that have a position. listed (when given) receives the number of message lines.
std::string BuildImportLog(const GaebTree& tree, const std::string& path, bool gaeb90, const std::tm& now,
                           int* listed = nullptr);

// The dialog of a log built now. The GAEB 2000 log has no dialog when nothing was listed
// (the result is false); the GAEB 90 log always has one.
bool MakeImportLogReport(const GaebTree& tree, const std::string& path, bool gaeb90, ReportRequest& report);

// The file a saved log is proposed under: the same folder and name with ".log"
// ("unbekannt" when the path has no name).
std::string ProposedLogPath(const std::string& path);

}  // namespace kalvora::document
