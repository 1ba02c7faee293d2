// SPDX-License-Identifier: GPL-3.0-or-later
// The printed bid as a PDF file: A4 portrait pages replayed from one layout. The file is
// replaced only when the whole document was written; a failure leaves the previous one.
#pragma once

#include <string>

#include "document/DocumentHost.h"
#include "print/PrintOptions.h"
#include "toolbox/GaebTree.h"

namespace kalvora::ui {

enum class PdfResult { kWritten, kNoLv, kWriteFailed };

// Lays out the report of tree with options and writes it to path (file-system bytes). The
// host shows the progress of a long layout (none when null). A failed write leaves the
// system's reason (errno, 0 when there is none) in error.
PdfResult WritePdf(const GaebTree& tree, const print::PrintOptions& options, const std::string& path,
                   document::DocumentHost* host = nullptr, int* error = nullptr);

}  // namespace kalvora::ui
