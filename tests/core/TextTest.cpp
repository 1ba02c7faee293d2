// SPDX-License-Identifier: GPL-3.0-or-later
// The toolbox's small text helpers every layer shares: trimming, message formats and the
// parts of a written date.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolbox/Text.h"

namespace kalvora {
namespace {

TEST(Text, TrimmingTakesOnlyItsOwnCharacters) {
  struct Case {
    const char* in;
    const char* blanks;
    const char* trailing;
    const char* whitespace;
  };
  for (const Case& c : std::vector<Case>{{"", "", "", ""},
                                         {"   ", "", "", ""},
                                         {" a b ", "a b", " a b", "a b"},
                                         {"\t a\r\n", "\t a\r\n", "\t a\r\n", "a"},
                                         {" \n1,5 \n ", "\n1,5 \n", " \n1,5 \n", "1,5"}}) {
    EXPECT_EQ(TrimBlanks(c.in), c.blanks) << '"' << c.in << '"';
    EXPECT_EQ(TrimTrailingBlanks(c.in), c.trailing) << '"' << c.in << '"';
    EXPECT_EQ(TrimWhitespace(c.in), c.whitespace) << '"' << c.in << '"';
  }
}

TEST(Text, FillFormatTakesArgumentsInOrder) {
  struct Case {
    const char* format;
    const char* out;  // with the arguments "2" and "7"
  };
  for (const Case& c : std::vector<Case>{
           {"Seite: %d von %d", "Seite: 2 von 7"},
           {"zuzüglich %.2f %% Mehrwertsteuer", "zuzüglich 2 % Mehrwertsteuer"},
           {"%s, %s (%s)", "2, 7 ()"},        // a missing argument is empty
           {"%x %.1f 100%", "%x %.1f 100%"},  // what is no slot stays as written
           {"", ""},
       })
    EXPECT_EQ(FillFormat(c.format, {"2", "7"}), c.out) << c.format;
}

TEST(Text, DatePartsAreReadUpToTheFirstGap) {
  struct Case {
    const char* in;
    bool signedParts;
    std::size_t maxDigits;
    int count;
    long long day, month, year;
  };
  for (const Case& c : std::vector<Case>{
           {"1.2.2001", false, 9, 3, 1, 2, 2001},
           {" 1. -2.+2001x", true, 9, 3, 1, -2, 2001},
           {" 1.2.2001", false, 9, 0, 0, 0, 0},  // blanks only where signs are allowed
           {"31.12", true, 9, 2, 31, 12, 0},
           {"7..2001", true, 9, 1, 7, 0, 0},
           {"1234567890.1.2000", true, 9, 1, 123456789, 0, 0},  // the tenth digit is no "."
           {"1234567890.1.2000", true, std::string::npos, 3, 1234567890, 1, 2000},
           {"", true, 9, 0, 0, 0, 0},
       }) {
    long long parts[3] = {9, 9, 9};
    EXPECT_EQ(ReadDateParts(c.in, c.signedParts, c.maxDigits, parts), c.count) << c.in;
    EXPECT_EQ(parts[0], c.day) << c.in;
    EXPECT_EQ(parts[1], c.month) << c.in;
    EXPECT_EQ(parts[2], c.year) << c.in;
  }
}

}  // namespace
}  // namespace kalvora
