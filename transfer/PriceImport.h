// SPDX-License-Identifier: GPL-3.0-or-later
// Unit prices taken into the open tender from outside: from a spreadsheet (XLSX, ODS, CSV
// with the header titles of the exported sheet, in any order, on the first sheet that has
// them) or from a bid (D84, P84, X84, GAEB 90, or a priced working file). Rows are matched
// to positions by the id column, else by the OZ in any of its displayed forms. Only prices
// (EP, EP components) and the bidder's text gaps are taken, through the document's editor
// as one undoable step; quantities, units and texts of the tender stay, and where the
// source says otherwise the report lists it.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "document/BidDocument.h"
#include "toolbox/GaebTree.h"

namespace kalvora::transfer {

// One row of the source: a position's prices and what it says of the position.
struct PriceOffer {
  int row = 0;     // 1-based row of the sheet; 0 for a position of a bid file
  std::string id;  // UTF-8; empty when the source has none
  std::string oz;  // UTF-8, as the source writes it
  // A price given as text or number; the text is as the source holds it.
  struct Value {
    std::string text;     // UTF-8
    bool number = false;  // a number cell ("1234.5" as files store them)
    std::string refusal;  // German, UTF-8: why the source's own reading refused the text
    bool Empty() const;
  };
  Value unitPrice;
  std::array<Value, 6> shares;
  // Bidder text gap answers by gap number (from 1); a gap not given is not touched.
  std::vector<std::pair<int, std::string>> gaps;  // UTF-8
  // What the source says of the position, compared with the tender; absent when it has no
  // such column.
  std::optional<std::string> quantity, unit, shortText;  // UTF-8; quantity as the source holds it
  bool quantityIsNumber = false;
};

struct PriceSource {
  bool ok = false;
  std::string error;      // German, UTF-8
  std::string sheetName;  // the sheet the columns were found on
  std::vector<PriceOffer> offers;
};

struct ReadSheetsResult;

// Reads the offers of a spreadsheet or a bid file (told apart by content; a working file by
// its extension); the EP component columns are found by the names tender gives them.
PriceSource ReadPriceSource(const std::string& path, const GaebTree& tender);
// The offers of the first sheet that has the header titles; shareNames are the titles of
// the EP components (UTF-8).
PriceSource OffersFromSheets(const ReadSheetsResult& sheets, const std::array<std::string, 6>& shareNames);
// The offers of a bid in a tree: every position with an EP, a component or a gap answer.
PriceSource OffersFromTree(GaebTree& tree);
// The offers of a GAEB 90 bid's records (code page 850): an EP and, up to shareCount, the
// EP components of every position record; the row of an offer is the record's line.
PriceSource OffersFromGaeb90Bid(std::string_view data, int shareCount);

struct PriceReport {
  struct Taken {
    std::string oz;             // displayed, UTF-8
    std::string field;          // "EP", a component's name, "Bieterangabe 1"
    std::string before, after;  // UTF-8, as stored
  };
  struct Unmatched {
    int row = 0;
    std::string id, oz;
  };
  struct Refused {
    int row = 0;
    std::string oz;
    std::string column;
    std::string text;
    std::string reason;  // German, UTF-8
  };
  struct Difference {
    std::string oz;
    std::string field;  // "Menge", "ME", "Kurztext"
    std::string tender, source;
    const GaebObject* position = nullptr;
  };
  std::vector<Taken> taken;
  std::vector<Unmatched> unmatched;
  std::vector<std::string> withoutPrice;  // displayed OZ of positions that still lack an EP
  std::vector<Refused> refused;
  std::vector<Difference> differences;
  int matched = 0;  // offers that found their position

  // The report as plain text (German, UTF-8) and as JSON.
  std::string Text() const;
  std::string Json() const;
};

// What taking the offers would do, without changing anything (the desktop's preview).
PriceReport PlanPrices(GaebTree& tree, const PriceSource& source);
// Takes the offers into the document's tree through its editor, as one undoable step named
// "Preise übernehmen"; the positions with differences become the document's review marks.
PriceReport ApplyPrices(document::BidDocument& doc, const PriceSource& source);

}  // namespace kalvora::transfer
