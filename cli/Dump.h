// The text forms the shell front end prints: the tree dump and the message lines, in UTF-8.
#pragma once

#include <string>
#include <string_view>

#include "toolbox/GaebTree.h"

namespace kalvora::cli {

// One line per node in child-list order, two blanks of indentation per depth:
// objects by name (with `## "COMMENT"` below when they have one), elements as
// `NAME = "VALUE"` or `NAME = null`.
std::string DumpTree(GaebTree& tree);
// Every message of the tree-wide list as `SEVERITY CODE LINE:COLUMN TEXT`.
std::string FormatMessages(const GaebTree& tree);
// Escapes a Windows-1252 text for the dump and converts it to UTF-8.
std::string Quote(std::string_view text);

// Prepares the tree as the dump and check commands read: reset, charset decided cleared,
// convert-to-ANSI mode, no hook. Returns what the read found.
ReadResult ReadForInspection(GaebTree& tree, const char* path);

}  // namespace kalvora::cli
