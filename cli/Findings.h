// SPDX-License-Identifier: GPL-3.0-or-later
// What a check found, for people and for scripts: one line per finding with the file in
// front, or a JSON array of objects (file, line, column, severity, code, oz, text).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "toolbox/GaebTree.h"

namespace kalvora::cli {

// Texts are UTF-8; a line or column of 0 and an empty OZ are unknown.
struct Finding {
  std::string file;
  int line = 0;
  int column = 0;
  int severity = kError;
  int code = 0;
  std::string oz;  // the displayed OZ of the item or section concerned
  std::string text;
};

// Every message of the tree-wide list, in order, as findings in file.
void AddFindings(const GaebTree& tree, const std::string& file, std::vector<Finding>& findings);

// "FILE:LINE:COLUMN: SEVERITY CODE [OZ] TEXT", the position left out where unknown; control
// characters escaped.
std::string FindingLine(const Finding& finding);
// The findings as one JSON array, one object per line.
std::string FindingsJson(const std::vector<Finding>& findings);
// The findings as the --json switch asks: JSON or lines.
std::string FormatFindings(const std::vector<Finding>& findings, bool json);

// A displayed OZ without the blanks that line its levels up in a column, in UTF-8.
std::string TrimmedOz(std::string_view displayed);

// The severity as a word: error, warning, suppressed, note.
const char* SeverityName(int severity);

}  // namespace kalvora::cli
