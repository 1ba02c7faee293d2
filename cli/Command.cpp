// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Command.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <system_error>

#include "toolbox/Clock.h"

#ifndef KALVORA_VERSION
#define KALVORA_VERSION "unknown"
#endif

namespace kalvora::cli {

namespace {

const char* const kProgram = "kalvora-cli";

const char* const kExitCodes =
    "Exit status:\n"
    "  0  done, nothing found\n"
    "  1  done with findings: errors in a file, a bid still incomplete\n"
    "  2  not done: wrong usage, an input that could not be read, an output not written\n";

const Option kDateOption{"date", 0, "WHEN",
                         "stamp files with this moment instead of now: YYYY-MM-DD[THH:MM[:SS]]\n"
                         "or @SECONDS since 1970 (UTC); SOURCE_DATE_EPOCH does the same"};
const Option kQuietOption{"quiet", 'q', nullptr, "print no results or logs, only problems"};
const Option kHelpOption{"help", 'h', nullptr, "print this help and exit"};
const Option kVersionOption{"version", 'V', nullptr, "print the version and exit"};

// The operands as the help shows them: " IN.kvr... OUT [EXTRA]".
std::string OperandWords(const Command& c) {
  std::string s;
  for (const Operand& o : c.operands) {
    s += ' ';
    if (o.optional) s += '[';
    s += o.name;
    if (o.repeats) s += "...";
    if (o.optional) s += ']';
  }
  return s;
}

std::string Synopsis(const Command& c) {
  std::string s = std::string(kProgram) + " " + c.name;
  if (!c.options.empty() || c.stamps) s += " [OPTION]...";
  return s + OperandWords(c);
}

// The options of a command: its own, and --date for one that stamps what it writes.
std::vector<Option> OptionsOf(const Command& c) {
  std::vector<Option> options = c.options;
  if (c.stamps) options.push_back(kDateOption);
  return options;
}

// "  -o, --output=OUT.kvr    help", the help in a column of its own.
std::string OptionLine(const Option& o) {
  constexpr std::size_t kColumn = 26;
  std::string s = o.letter ? std::string("  -") + o.letter + ", " : std::string("      ");
  s += std::string("--") + o.name;
  if (o.value) s += std::string("=") + o.value;
  if (s.size() < kColumn)
    s.append(kColumn - s.size(), ' ');
  else
    s += "\n" + std::string(kColumn, ' ');
  for (const char* c = o.help; *c; ++c) {
    s += *c;
    // Continuation lines of the help stand under its first.
    if (*c == '\n') s.append(kColumn, ' ');
  }
  return s + "\n";
}

// Writes all of data to the descriptor; false with errno set when it could not.
bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Appends everything the descriptor gives to data; false with errno set when reading failed.
bool ReadAll(int fd, std::string& data) {
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    data.append(buffer, static_cast<std::size_t>(n));
  }
}

bool ReadWhole(const std::string& path, std::string& data) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ReadAll(fd, data);
  ::close(fd);
  return ok;
}

// Copies everything from the descriptor in to the file at path (created anew); false with
// errno set when reading or writing failed.
bool CopyInto(int in, const std::string& path) {
  std::string data;
  if (!ReadAll(in, data)) return false;
  const int out = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (out < 0) return false;
  bool ok = WriteAll(out, data.data(), data.size());
  const int saved = errno;
  if (::close(out) != 0) ok = false;
  if (!ok && saved) errno = saved;
  return ok;
}

// Whether path names something that is neither a regular file nor a folder (a pipe, a
// device, standard input behind /dev/fd): the core reads and writes regular files only.
bool IsStream(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

// Whether path is where standard output goes (/dev/stdout, the terminal it is on).
bool IsStandardOutput(const std::string& path) {
  struct stat named {
  }, out{};
  return ::stat(path.c_str(), &named) == 0 && ::fstat(STDOUT_FILENO, &out) == 0 && named.st_dev == out.st_dev &&
         named.st_ino == out.st_ino;
}

// A private folder for the files that stand in for streams, removed with everything in it.
class Scratch {
 public:
  ~Scratch() {
    if (!dir_.empty()) {
      std::error_code ignored;
      std::filesystem::remove_all(dir_, ignored);
    }
  }
  // A new empty folder inside the scratch folder; "" (errno set) when none could be made.
  std::string NewFolder() {
    if (dir_.empty()) {
      const char* tmp = std::getenv("TMPDIR");
      std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kalvora-cli.XXXXXX";
      if (!::mkdtemp(pattern.data())) return std::string();
      dir_ = pattern;
    }
    const std::string folder = dir_ + "/" + std::to_string(++count_);
    if (::mkdir(folder.c_str(), 0700) != 0) return std::string();
    return folder;
  }

 private:
  std::string dir_;
  int count_ = 0;
};

// An output that stands in for a stream: the scratch folder the command writes into, and
// where its file goes afterwards ("-": standard output).
struct PendingOutput {
  std::string folder;
  std::string target;
};

class Parser {
 public:
  Parser(const Command& command, Call& call) : command_(command), options_(OptionsOf(command)), call_(call) {}

  // Fills the call from the words after the command's name; false (with the problem in
  // problem_) on a usage error. help is set when --help was asked.
  bool Parse(const std::vector<std::string>& words, std::size_t from, bool& help) {
    bool optionsEnded = false;
    for (std::size_t i = from; i < words.size(); ++i) {
      const std::string& w = words[i];
      if (optionsEnded || w == "-" || w.empty() || w[0] != '-') {
        call_.operands.push_back(w);
        continue;
      }
      if (w == "--") {
        optionsEnded = true;
        continue;
      }
      if (w == "--help" || w == "-h") {
        help = true;
        continue;
      }
      if (w == "--quiet" || w == "-q") {
        call_.quiet = true;
        continue;
      }
      if (w.compare(0, 2, "--") == 0) {
        const std::size_t eq = w.find('=');
        const std::string name = w.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
        const Option* o = FindLong(name);
        if (!o) return Fail("unknown option '--" + name + "'");
        if (!o->value) {
          if (eq != std::string::npos) return Fail("'--" + name + "' takes no value");
          Add(*o, std::string());
        } else if (eq != std::string::npos) {
          Add(*o, w.substr(eq + 1));
        } else if (i + 1 < words.size()) {
          Add(*o, words[++i]);
        } else {
          return Fail("'--" + name + "' needs a value");
        }
        continue;
      }
      // One or more short switches, the last of which may take a value ("-qo FILE", "-oFILE").
      for (std::size_t k = 1; k < w.size(); ++k) {
        const char letter = w[k];
        if (letter == 'q') {
          call_.quiet = true;
          continue;
        }
        if (letter == 'h') {
          help = true;
          continue;
        }
        const Option* o = FindShort(letter);
        if (!o) return Fail(std::string("unknown option '-") + letter + "'");
        if (!o->value) {
          Add(*o, std::string());
          continue;
        }
        if (k + 1 < w.size()) {
          Add(*o, w.substr(k + 1));
        } else if (i + 1 < words.size()) {
          Add(*o, words[++i]);
        } else {
          return Fail(std::string("'-") + letter + "' needs a value");
        }
        break;
      }
    }
    return true;
  }

  // Checks the number of operands against the command's.
  bool CheckOperands() {
    std::size_t least = 0;
    bool repeats = false;
    for (const Operand& o : command_.operands) {
      if (!o.optional) ++least;
      repeats = repeats || o.repeats;
    }
    const std::size_t n = call_.operands.size();
    if (n < least) return Fail("missing operand");
    if (!repeats && n > command_.operands.size())
      return Fail("extra operand '" + call_.operands[command_.operands.size()] + "'");
    return true;
  }

  // What operand i stands for: the one operand that repeats takes the words the others leave.
  const Operand& OperandSpec(std::size_t i) const {
    const auto& specs = command_.operands;
    std::size_t r = 0;
    while (r < specs.size() && !specs[r].repeats) ++r;
    if (r == specs.size() || i < r) return specs[std::min(i, specs.size() - 1)];
    const std::size_t extra = call_.operands.size() - specs.size();  // beyond one word each
    return i <= r + extra ? specs[r] : specs[i - extra];
  }
  const Option* FindLong(std::string_view name) const {
    for (const Option& o : options_)
      if (name == o.name) return &o;
    return nullptr;
  }
  const std::string& Problem() const { return problem_; }

 private:
  bool Fail(std::string problem) {
    problem_ = std::move(problem);
    return false;
  }
  void Add(const Option& o, std::string value) {
    call_.values[o.name].push_back(std::move(value));
    call_.order.push_back(o.name);
  }
  const Option* FindShort(char letter) const {
    for (const Option& o : options_)
      if (o.letter == letter) return &o;
    return nullptr;
  }

  const Command& command_;
  const std::vector<Option> options_;
  Call& call_;
  std::string problem_;
};

// Puts a scratch file in the place of a file word that names a stream; false (with the
// reason in err) when that could not be done.
class Streams {
 public:
  Streams(Call& call, Scratch& scratch) : call_(call), scratch_(scratch) {}

  bool Replace(std::string& word, FileRole role, const char* extension) {
    if (role == FileRole::kInput) {
      const bool stdinWord = word == "-";
      if (!stdinWord && !IsStream(word)) return true;
      if (stdinWord && stdinTaken_) return Fail("standard input can be read only once");
      const std::string folder = scratch_.NewFolder();
      if (folder.empty()) return Fail(std::string("no scratch folder: ") + std::strerror(errno));
      const std::string path = folder + "/" + ScratchName(word, extension);
      int fd = STDIN_FILENO;
      if (stdinWord) {
        stdinTaken_ = true;
      } else if ((fd = ::open(word.c_str(), O_RDONLY | O_CLOEXEC)) < 0) {
        return Fail(word + ": " + std::strerror(errno));
      }
      const bool copied = CopyInto(fd, path);
      const int error = errno;
      if (fd != STDIN_FILENO) ::close(fd);
      if (!copied) return Fail((stdinWord ? std::string("standard input") : word) + ": " + std::strerror(error));
      word = path;
      return true;
    }
    if (role == FileRole::kOutput && (word == "-" || IsStream(word))) {
      const bool toStdout = word == "-" || IsStandardOutput(word);
      if (toStdout && stdoutTaken_) return Fail("only one file can be written to standard output");
      if (toStdout) stdoutTaken_ = true;
      const std::string folder = scratch_.NewFolder();
      if (folder.empty()) return Fail(std::string("no scratch folder: ") + std::strerror(errno));
      pending_.push_back({folder, word});
      word = folder + "/output" + extension;
    }
    return true;
  }

  // Hands every file written in place of a stream on to it. When standard output carries
  // a file, out gets its bytes and the command's own text goes to standard error.
  int Deliver(int code) {
    if (stdoutTaken_) {
      call_.err = call_.out + call_.err;
      call_.out.clear();
    }
    if (code == kExitFailed) return code;
    for (const PendingOutput& p : pending_) {
      std::error_code ec;
      std::string written;
      // The file the command wrote is "output" and the extension it gave it; a lock or a
      // temporary file beside it is no part of the output.
      for (const auto& entry : std::filesystem::directory_iterator(p.folder, ec))
        if (entry.is_regular_file(ec) && entry.path().filename().string().rfind("output", 0) == 0)
          written = entry.path().string();
      if (written.empty()) continue;  // the command wrote nothing and said why
      if (p.target == "-") {
        if (!ReadWhole(written, call_.out)) return Lost(p.target, errno);
        continue;
      }
      // A pipe or a device named as the output: the file is written into it whole.
      std::string data;
      const int out = ReadWhole(written, data) ? ::open(p.target.c_str(), O_WRONLY | O_CLOEXEC) : -1;
      const bool ok = out >= 0 && WriteAll(out, data.data(), data.size());
      const int error = errno;
      if (out >= 0) ::close(out);
      if (!ok) return Lost(p.target, error);
    }
    return code;
  }

  const std::string& Problem() const { return problem_; }

 private:
  // A scratch file keeps the name's extension (the core tells some formats by it), else
  // it gets the one the operand expects.
  static std::string ScratchName(const std::string& word, const char* extension) {
    const std::string ext = word == "-" ? std::string() : std::filesystem::path(word).extension().string();
    return "input" + (ext.empty() ? std::string(extension) : ext);
  }
  bool Fail(std::string problem) {
    problem_ = std::move(problem);
    return false;
  }
  int Lost(const std::string& target, int error) {
    call_.err += std::string(kProgram) + ": " + (target == "-" ? std::string("standard output") : target) + ": " +
                 std::strerror(error) + "\n";
    return kExitFailed;
  }

  Call& call_;
  Scratch& scratch_;
  std::vector<PendingOutput> pending_;
  bool stdinTaken_ = false;
  bool stdoutTaken_ = false;
  std::string problem_;
};

const Command* Find(const std::vector<const Command*>& commands, std::string_view name) {
  for (const Command* c : commands)
    if (name == c->name) return c;
  return nullptr;
}

int ProgramUsage(std::string& err, const std::string& problem) {
  err += std::string(kProgram) + ": " + problem + "\nTry '" + kProgram + " --help' for more information.\n";
  return kExitFailed;
}

}  // namespace

std::string Call::Value(std::string_view option) const {
  const auto it = values.find(option);
  return it == values.end() || it->second.empty() ? std::string() : it->second.back();
}

std::string Call::ShownValue(std::string_view option) const {
  const auto it = shownValues.find(option);
  return it == shownValues.end() || it->second.empty() ? std::string() : it->second.back();
}

int Call::Usage(const std::string& problem) {
  err += std::string(kProgram) + ": " + problem + "\nusage: " + Synopsis(*command) + "\nTry '" + kProgram + " " +
         command->name + " --help' for more information.\n";
  return kExitFailed;
}

std::string VersionText() { return std::string(kProgram) + " (Kalvora) " + KALVORA_VERSION + "\n"; }

std::string ProgramHelp(const std::vector<const Command*>& commands) {
  std::string s = std::string("usage: ") + kProgram + " COMMAND [OPTION]... [FILE]...\n" +
                  "The Kalvora core from the shell: inspect, check, import, recalculate, export and print GAEB\n"
                  "tenders and bids. A FILE of '-' is standard input where a file is read and standard output\n"
                  "where one is written; pipes are read as files.\n\nCommands:\n";
  for (const Command* c : commands) {
    s += std::string("  ") + c->name + OperandWords(*c) + "\n      " + c->summary + "\n";
  }
  s += "\nOptions of every command:\n" + OptionLine(kQuietOption) + OptionLine(kHelpOption) +
       OptionLine(kVersionOption) + "\n'" + kProgram + " COMMAND --help' shows the options of a command.\n\n" +
       kExitCodes;
  return s;
}

std::string CommandHelp(const Command& command) {
  std::string s = "usage: " + Synopsis(command) + "\n" + command.summary + "\n";
  if (*command.details) s += std::string("\n") + command.details;
  s += "\nOptions:\n";
  for (const Option& o : OptionsOf(command)) s += OptionLine(o);
  s += OptionLine(kQuietOption) + OptionLine(kHelpOption);
  s += std::string("\n") + kExitCodes;
  return s;
}

int Run(const std::vector<std::string>& words, const std::vector<const Command*>& commands, std::string& out,
        std::string& err) {
  std::size_t at = 0;
  bool quiet = false;
  // Options before the command: the program's own.
  for (; at < words.size() && !words[at].empty() && words[at][0] == '-'; ++at) {
    const std::string& w = words[at];
    if (w == "--help" || w == "-h") {
      out += ProgramHelp(commands);
      return kExitClean;
    }
    if (w == "--version" || w == "-V") {
      out += VersionText();
      return kExitClean;
    }
    if (w == "--quiet" || w == "-q") {
      quiet = true;
      continue;
    }
    return ProgramUsage(err, "unknown option '" + w + "'");
  }
  if (at == words.size()) return ProgramUsage(err, "no command given");
  if (words[at] == "help") {
    if (at + 1 == words.size()) {
      out += ProgramHelp(commands);
      return kExitClean;
    }
    const Command* c = Find(commands, words[at + 1]);
    if (!c) return ProgramUsage(err, "unknown command '" + words[at + 1] + "'");
    out += CommandHelp(*c);
    return kExitClean;
  }
  const Command* command = Find(commands, words[at]);
  if (!command) return ProgramUsage(err, "unknown command '" + words[at] + "'");

  Call call;
  call.command = command;
  call.quiet = quiet;
  Parser parser(*command, call);
  bool help = false;
  if (!parser.Parse(words, at + 1, help)) {
    const int code = call.Usage(parser.Problem());
    err += call.err;
    return code;
  }
  if (help) {
    out += CommandHelp(*command);
    return kExitClean;
  }
  if (!parser.CheckOperands()) {
    const int code = call.Usage(parser.Problem());
    err += call.err;
    return code;
  }

  call.shown = call.operands;
  call.shownValues = call.values;
  Scratch scratch;
  Streams streams(call, scratch);
  bool ok = true;
  for (std::size_t i = 0; ok && i < call.operands.size(); ++i) {
    const Operand& operand = parser.OperandSpec(i);
    ok = streams.Replace(call.operands[i], operand.role, operand.extension);
  }
  for (auto& [name, values] : call.values) {
    const Option* option = parser.FindLong(name);
    for (std::string& v : values)
      if (ok && option->role != FileRole::kNone) ok = streams.Replace(v, option->role, option->extension);
  }
  // The moment written into files: --date, else SOURCE_DATE_EPOCH, else the clock.
  std::optional<std::tm> stamp;
  if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH"); epoch && *epoch && ok) {
    stamp = ParseEpoch(epoch);
    // A command that writes nothing stamped has no use for it, right or wrong.
    if (!stamp && command->stamps)
      return ProgramUsage(err, std::string("SOURCE_DATE_EPOCH is no number of seconds: ") + epoch);
  }
  if (call.Has("date") && command->stamps && !(stamp = ParseMoment(call.Value("date")))) {
    const int code = call.Usage("'--date' is YYYY-MM-DD, YYYY-MM-DDTHH:MM[:SS] or @SECONDS");
    err += call.err;
    return code;
  }
  SetStampTime(stamp);
  int code = kExitFailed;
  if (!ok) {
    call.err += std::string(kProgram) + ": " + streams.Problem() + "\n";
  } else {
    code = command->run(call);
    if (call.quiet) call.out.clear();
    code = streams.Deliver(code);
  }
  SetStampTime(std::nullopt);
  out += call.out;
  err += call.err;
  return code;
}

}  // namespace kalvora::cli
