// SPDX-License-Identifier: GPL-3.0-or-later
// Writing a GAEB DA 2000 tree while it is being made, object by object: an object is
// written when it is opened (its line and the elements it holds by then) and when it is
// closed, so that a caller can destroy it once it is closed and never hold the whole tree.
// The bytes are those WriteFile gives for the tree as it stood complete: the same lines,
// header stamp and trailer counts.
#pragma once

#include <memory>

#include "toolbox/GaebTree.h"
#include "toolbox/SafeFile.h"

namespace kalvora {

class StreamWriter {
 public:
  // Writes tree (whose options say how) into file, which must be open. progress, when
  // given, is told how far the writing has got, counting up to objects.
  StreamWriter(GaebTree& tree, SafeFileWriter& file, ProgressSink* progress, long objects);
  ~StreamWriter();
  StreamWriter(const StreamWriter&) = delete;
  StreamWriter& operator=(const StreamWriter&) = delete;

  // The tree itself first, then each object of it in document order once it holds all
  // its elements and before it gets a child object. The first object below the tree must
  // be its GAEBInfo: it is stamped as a save stamps it.
  void Open(GaebObject& object);
  // The object opened last and not closed yet.
  void Close();
  // Closes what is open, the tree last with the trailer; false when a write failed.
  bool Finish();

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace kalvora
