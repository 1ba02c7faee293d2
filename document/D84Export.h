// SPDX-License-Identifier: GPL-3.0-or-later
// The content of an exported GAEB 2000 bid (D84): only the bidder's answers. The filter
// walks the document's tree and builds a fresh tree holding exactly what the bid carries;
// the document's own tree is not changed.
#pragma once

#include <vector>

#include "toolbox/GaebTree.h"
#include "toolbox/StreamWriter.h"

namespace kalvora::document {

class D84ExportFilter {
 public:
  // tavelo: the variant for Tavelo 8.1, which leaves out computed amounts and texts that
  // program does not take.
  D84ExportFilter(GaebTree& target, bool tavelo);
  // With a stream, every copy is written as soon as it holds its elements and is destroyed
  // once it is closed: target never holds more than the copies that are open.
  D84ExportFilter(GaebTree& target, bool tavelo, StreamWriter& stream);

  // Called for every object of the source in document order, Leave after its children;
  // Enter returns kVisitSkipAll for an object whose children (and Leave) are skipped. The
  // source is only read.
  unsigned Enter(const GaebObject& source);
  unsigned Leave(const GaebObject& source);

 private:
  unsigned MakeCopy(const GaebObject& source);
  GaebObject* CreateCopy(const char* className);
  GaebObject& Top() { return *stack_.back(); }
  void Pop();

  GaebTree& target_;
  bool tavelo_;
  StreamWriter* stream_ = nullptr;
  std::vector<GaebObject*> stack_;
};

// Fills target (which should be empty) with the bid content of source.
void BuildD84Copy(const GaebTree& source, GaebTree& target, bool tavelo);

// Writes the bid content of source to path as GAEB DA 2000, the bytes BuildD84Copy and the
// copy's WriteFile give, with each copied object written and let go as it is made (no
// second tree). 1 on success, else 0 with the system's reason in *error (when given).
int WriteD84(const GaebTree& source, const char* path, bool tavelo, ProgressSink* progress, int* error);

// True when the first Vergabe of tree is a bid (DP 84).
bool IsBid(const GaebTree& tree);
// A bid carries the bidder's answers, not the tender's texts: the check no longer asks it for
// what a bid leaves out (the names and labels of the LV and its sections, the text kind of
// the LV, the descriptions of notes, sub-descriptions and surcharge positions, the kind of a
// surcharge position, the unit of a position). Call it before the check.
void RelaxCheckForBid(GaebTree& tree);

}  // namespace kalvora::document
