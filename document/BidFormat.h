// SPDX-License-Identifier: GPL-3.0-or-later
// The formats a tender request is read in and a bid is written in. The front ends name them
// in their own way (file dialog entries, command-line words); the document only speaks these.
#pragma once

namespace kalvora::document {

// How a tender request is read. GAEB DA XML is recognised by its content whatever is chosen.
enum class TenderFormat {
  kGaeb2000,  // GAEB 2000 first, GAEB 90 once if the reader recognises records
  kGaeb90,    // GAEB 90 first, GAEB 2000 once if that fails
  kXml,
};

// How a bid is written.
enum class BidFormat {
  kTavelo,    // GAEB 2000 without the writer's rules and checks, as Tavelo 8.1 reads it
  kGaeb2000,  // P84
  kGaeb90,    // D84 in fixed records
  kX84,       // GAEB DA XML
};

// The extension a bid of that format is known by: ".x84" for GAEB DA XML, ".p84" for
// GAEB 2000, ".d84" for GAEB 90 and for the Tavelo variant, which that program reads so.
constexpr const char* BidExtension(BidFormat format) {
  switch (format) {
    case BidFormat::kX84: return ".x84";
    case BidFormat::kGaeb2000: return ".p84";
    case BidFormat::kTavelo:
    case BidFormat::kGaeb90: break;
  }
  return ".d84";
}

}  // namespace kalvora::document
