// SPDX-License-Identifier: GPL-3.0-or-later
// What the bid document asks of the user, answered from the command line: messages go to
// standard error as "CAPTION: TEXT", logs and reports to standard output.
#pragma once

#include <string>
#include <string_view>

#include "document/BidDocument.h"
#include "document/DocumentHost.h"

namespace kalvora::cli {

// Log and report texts use CR LF; the terminal gets plain line feeds (and UTF-8), and the
// control characters of what they quote from a file escaped.
std::string ForTerminal(std::string_view cp1252);

class CliHost : public document::DocumentHost {
 public:
  CliHost(std::string& out, std::string& err) : out_(out), err_(err) {}

  void ShowMessage(std::string_view text, std::string_view caption) override;
  int RunReport(const document::ReportRequest& report) override;
  // Said on standard error; replaced only with --force.
  document::ChangedFileAnswer AskChangedOnDisk(const std::string& path) override;

  bool force = false;       // reports with "Export" are answered with it, changed files replaced
  bool reported = false;    // a report with "Export" was shown (the bid has gaps)
  std::string lastMessage;  // the text of the last message box (Windows-1252)

 private:
  std::string& out_;
  std::string& err_;
};

// A fresh, empty tree for the file a command works on. It outlives the command: the process
// ends right after, and the system takes the tree's memory back at once instead of it being
// torn down node by node. Only the latest one is kept; asking for the next frees the one
// before, so that a command over many files (or a test running many commands) holds one.
GaebTree& LastingTree();

// Opens a working file; false (the document or err says why) when it is none. Other files
// are refused rather than imported: the command would work on nothing the user chose.
bool OpenWorkingFile(document::BidDocument& doc, const std::string& path, std::string& err);

// That target is not written while holder has it (who, where, since when) and that --force
// writes it anyway, as a line for standard error.
std::string HeldText(const std::string& target, const document::LockOwner& holder);

// Saves the document to target; a target another program holds is refused (the reason in
// err) unless force.
bool SaveWorkingFile(document::BidDocument& doc, const std::string& target, bool force, std::string& err);

}  // namespace kalvora::cli
