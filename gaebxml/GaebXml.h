// SPDX-License-Identifier: GPL-3.0-or-later
// GAEB DA XML: files of every phase (X81 to X86) in the versions 3.0 to 3.3 read into the
// same object tree a GAEB DA 2000 tender request gives, and bids written from it as X84.
// What the XML holds beyond the tree's members stays beside them as private data, so an X84
// can be written from a working file saved days after the import.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "toolbox/GaebTree.h"

namespace kalvora {

// True when data is XML: after a byte-order mark and blanks its first character is "<".
// GAEB DA 2000 files begin with "#" and GAEB 90 records with digits, so this tells them apart.
bool LooksLikeXml(std::string_view data);

// Reads a GAEB DA XML file held in data into tree (which the caller has reset). 1 when the
// file is well-formed XML with a GAEB root; 0 otherwise, with the tree left empty. Every
// finding is a message of the tree with the line and column in the file.
int ImportXmlBuffer(GaebTree& tree, std::string_view data, ProgressSink* sink);
// The same for the file at path; 0 also when it cannot be read.
int ImportXml(GaebTree& tree, const char* path, ProgressSink* sink);

// True when tree was read from GAEB DA XML (it carries the private header of the import).
bool IsXmlBorn(const GaebTree& tree);
// The version an X84 of tree is written in unless another is asked for: "3.2" for a tree read
// from a 3.2 file (or an older one), "3.3" otherwise.
std::string DefaultX84Version(const GaebTree& tree);

struct X84Options {
  std::string version;  // "3.2" or "3.3"; empty takes DefaultX84Version
  std::string vatRate;  // the rate for an LV that names none ("19,00" when empty)
  bool force = false;   // write even what the schema refuses (a number with too many digits)
  // When given: what the schema would refuse, one finding a text (Windows-1252).
  std::vector<std::string>* problems = nullptr;
};

// Writes the bid of tree as X84 to path, through a temporary file renamed over path only
// when all of it was written. The tree is written as it stands: the caller recalculates it
// first. 1 on success; 0 when the tree has no Vergabe with an LV, the version is not one of
// the two, the schema would refuse the bid and options.force is not set, or the file could
// not be written (the previous file at path is then untouched).
// The tree is only read. A failed write leaves the system's reason (errno, 0 when there
// is none) in *error when given.
int ExportX84(const GaebTree& tree, const char* path, const X84Options& options, int* error = nullptr);
// The same text into out.
int ExportX84ToBuffer(const GaebTree& tree, std::string& out, const X84Options& options);

}  // namespace kalvora
