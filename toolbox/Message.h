// Messages: what the toolbox finds wrong with a file or a tree, as numbered German texts
// with a severity, a code and a source position.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "toolbox/Charset.h"

namespace kalvora {

class GaebNode;
class GaebObject;
class GaebTree;

enum Severity : int {
  kError = 1,
  kWarning = 2,
  kSuppressed = 3,  // kept in the lists, never shown in the log
  kNote = 4,        // rule hints
};

struct MessageRecord {
  int severity = 0;
  int code = 0;
  int line = 0;    // 1-based, 0 = no position
  int column = 0;  // 1-based, 0 = no position
  std::string name;
  std::string text;
  GaebObject* object = nullptr;  // the parent of the node concerned (observing)
  GaebNode* node = nullptr;      // the node concerned, null for the file as a whole (observing)
};

struct SeverityOverride {
  int severity;
  int code;
  int objectTypeId;
  int elementId;
};

inline constexpr int kMessageTextCount = 42;

// Texts of the reader's refusals and of a read that stopped early.
inline constexpr int kTextNulByte = 38;
inline constexpr int kTextNotRegularFile = 39;
inline constexpr int kTextFileTooLarge = 40;
inline constexpr int kTextOutOfMemory = 41;

// The built-in message texts, index 0 to 41, in Windows-1252.
const std::array<std::string, kMessageTextCount>& DefaultMessageTexts();

// Records a message: about node (if any) in its own list and in the tree-wide list.
// line and column are 0-based; -1 takes the node's recorded position (or its parent's).
void RaiseMessage(GaebTree* tree, GaebNode* node, int severity, int code, int line, int column,
                  std::string_view name, std::string text);

// Fills format with three texts first; texts longer than 4095 characters in all keep the
// unfilled format.
void RaiseFormatted(GaebTree* tree, GaebNode* node, int severity, int code, int line, int column,
                    std::string_view name, std::string_view format, std::string_view a1 = {},
                    std::string_view a2 = {}, std::string_view a3 = {});

// Raises a check finding about node at its own position; texts that would exceed 2000
// characters become "Das Fehlerobjekt liegt zu tief.".
void ReportCheck(GaebNode* node, int severity, int code, std::string_view format, std::string_view a1 = {},
                 std::string_view a2 = {}, std::string_view a3 = {}, std::string_view a4 = {});

}  // namespace kalvora
