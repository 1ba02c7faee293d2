// SPDX-License-Identifier: GPL-3.0-or-later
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
// How a text from a file is made safe for the terminal. Control characters (also DEL and
// the five bytes Windows-1252 leaves undefined, which would reach the terminal as C1
// controls) are always written as "\r", "\n", "\t" or "\xHH", so a hostile file cannot
// send escape sequences.
enum class Escaping {
  kQuoted,   // a dump value: in double quotes, with '"' and "\" escaped as well
  kMessage,  // one line of text: control characters only, line breaks included
  kReport,   // a text of several lines: its line breaks (CR LF or LF) stay line feeds
};
// The Windows-1252 text escaped that way, in UTF-8; a message or report shows the file
// names it quotes as they are.
std::string Printable(std::string_view text, Escaping how);
// Escapes a Windows-1252 text for the dump and converts it to UTF-8.
inline std::string Quote(std::string_view text) { return Printable(text, Escaping::kQuoted); }

// Prepares the tree as the dump and check commands read: reset, charset decided cleared,
// convert-to-ANSI mode, no hook. Returns what the read found.
ReadResult ReadForInspection(GaebTree& tree, const char* path);
// Reads the file at path (named IN to the user) as ReadForInspection does for a command that writes what it read to
// OUT. 0 when that may go ahead; else the exit code 2 (IN unreadable, nothing of GAEB DA 2000 in it or not read to its
// end, so OUT would get less than IN holds), with the messages and the reason in err.
int ReadForWriting(GaebTree& tree, const std::string& path, const std::string& in, const std::string& out,
                   std::string& err);
// The tree's messages from index first on, one line each as "kalvora-cli: OUT: TEXT": what a
// write of out added to the tree.
std::string MessagesSince(const GaebTree& tree, std::size_t first, const std::string& out);
// The line that gives the system's reason (error, an errno) why a write to out failed; ""
// when the system gave none (0).
std::string WriteFailureReason(int error, const std::string& out);

}  // namespace kalvora::cli
