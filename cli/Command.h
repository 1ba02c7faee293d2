// SPDX-License-Identifier: GPL-3.0-or-later
// The one option parser of kalvora-cli. A command is a table row: its name, its operands,
// its options and the function that runs it. The parser turns the words of the command line
// into a Call (GNU conventions: "--name=value" or "--name value", "-x value" or "-xvalue",
// "--" ends the options, "-" stands for standard input or output), answers --help and
// --version itself, and hands the command files it can read: standard input and pipes are
// first copied to a private scratch file, an output of "-" is written to one and copied to
// standard output afterwards.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kalvora::cli {

// The exit codes of every command.
inline constexpr int kExitClean = 0;     // done, nothing found
inline constexpr int kExitFindings = 1;  // done, with findings (errors in a file, an incomplete bid)
inline constexpr int kExitFailed = 2;    // not done: wrong usage, input unreadable, output not written

// What a word of the command line names, so that the parser can stand in for standard input
// and output, for pipes and for devices.
enum class FileRole {
  kNone,    // no file
  kInput,   // a file that is read
  kOutput,  // a file that is written
};

struct Option {
  const char* name;             // long name without "--"
  char letter = 0;              // short form ("-o"), 0 for none
  const char* value = nullptr;  // what its value is called in the help; nullptr for a switch
  const char* help = "";
  FileRole role = FileRole::kNone;
  const char* extension = "";  // the extension a scratch file for it gets (".kvr")
};

struct Operand {
  const char* name;  // as the help shows it: "IN.kvr", "OUT"
  FileRole role = FileRole::kNone;
  const char* extension = "";
  bool repeats = false;  // the last operand may be given once or more
  bool optional = false;
};

struct Call;

struct Command {
  const char* name;
  const char* summary;  // one line for the list of commands
  std::vector<Operand> operands;
  std::vector<Option> options;
  const char* details = "";          // further lines of help for this command
  int (*run)(Call& call) = nullptr;  // returns one of the exit codes above
  bool stamps = false;               // writes files stamped with the time: takes --date
};

// One invocation of a command, parsed.
struct Call {
  const Command* command = nullptr;
  std::vector<std::string> operands;  // files as the command may open them
  std::vector<std::string> shown;     // the operands as the user wrote them, for messages
  std::map<std::string, std::vector<std::string>, std::less<>> values;       // option name -> values given
  std::map<std::string, std::vector<std::string>, std::less<>> shownValues;  // as the user wrote them
  std::vector<std::string> order;  // the names of the options in the order given
  bool quiet = false;              // -q: nothing on standard output but requested files
  std::string out;                 // what the command prints on standard output (UTF-8)
  std::string err;                 // and on standard error

  bool Has(std::string_view option) const { return values.find(option) != values.end(); }
  // The last value given for the option; "" when it was not given.
  std::string Value(std::string_view option) const;
  // The last value of the option as the user wrote it.
  std::string ShownValue(std::string_view option) const;
  // The name of operand i in messages: as given, standard input as "-".
  const std::string& Shown(std::size_t i) const { return shown[i]; }
  // Reports a usage problem of this command with its synopsis; returns kExitFailed.
  int Usage(const std::string& problem);
};

// Runs the command line (words after the program's name) against the commands given.
int Run(const std::vector<std::string>& words, const std::vector<const Command*>& commands, std::string& out,
        std::string& err);

// The commands of the core (everything but print), in the order the help lists them.
const std::vector<const Command*>& CoreCommands();

// Runs the command line against the core's commands.
inline int RunCore(const std::vector<std::string>& words, std::string& out, std::string& err) {
  return Run(words, CoreCommands(), out, err);
}

// The help of the program, and of one command.
std::string ProgramHelp(const std::vector<const Command*>& commands);
std::string CommandHelp(const Command& command);
std::string VersionText();

}  // namespace kalvora::cli
