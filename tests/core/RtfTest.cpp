// SPDX-License-Identifier: GPL-3.0-or-later
// RTF long texts to plain text: the RTF test, groups and result codes, control words and
// symbols, escapes, dropped destinations, bookmarks, line-feed style, Word- and
// WordPad-style long texts and hostile input.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "toolbox/Rtf.h"

namespace kalvora {
namespace {

using namespace std::string_view_literals;

struct Case {
  std::string_view rtf;
  std::string_view text;  // expected text; only meaningful when result is kRtfOk
  int result;
};

std::string WithCrLf(std::string_view text) {
  std::string r;
  for (char c : text) {
    if (c == '\n') r.push_back('\r');
    r.push_back(c);
  }
  return r;
}

// Converts each case in both line-feed styles. A success must replace (not append to) what
// out held; a failure must leave it untouched so the caller keeps its previous text.
void ExpectCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "rtf: \"" << c.rtf << "\"");
    for (bool crlf : {false, true}) {
      SCOPED_TRACE(crlf ? "crlf" : "lf");
      std::string out = "previous";
      EXPECT_EQ(RtfToText(c.rtf, out, crlf), c.result);
      if (c.result == kRtfOk)
        EXPECT_EQ(out, crlf ? WithCrLf(c.text) : std::string(c.text));
      else
        EXPECT_EQ(out, "previous");
    }
  }
}

TEST(RtfDetect, PrefixAtTheFirstThreeOffsetsIgnoringCase) {
  struct Detect {
    std::string_view text;
    bool rtf;
  };
  const Detect cases[] = {
      {"{\\rtf1 x}", true},
      {"{\\RTF1 x}", true},
      {"{\\Rtf1\\ansi", true},
      {" {\\rtf1 x}", true},
      {"  {\\rtf1 x}", true},
      {"\r\n{\\rtf1 x}", true},
      {"   {\\rtf1 x}", false},  // offset 3 is too far
      {"{\\rtf2 x}", false},
      {"{\\rtf x}", false},
      {"{\\rtf1", true},  // exactly the prefix
      {"{\\rtf", true},   // five characters ending inside the prefix
      {" {\\rt", true},
      {"ab{\\r", true},  // ends inside the prefix at offset 2
      {"{\\rt", false},  // four characters are never RTF
      {"{\\r", false},
      {"", false},
      {"Mauerwerk aus KS-Steinen", false},
      {"x{\\rtfl", false},  // letter l, not digit 1
  };
  for (const Detect& d : cases) EXPECT_EQ(IsRtf(d.text), d.rtf) << '"' << d.text << '"';
}

TEST(RtfConvert, GroupsAndResultCodes) {
  ExpectCases({
      {"{\\rtf1 abc\\par def}", "abc\ndef", kRtfOk},
      {"", "", kRtfOk},
      {"plain", "plain", kRtfOk},
      {"ab{\\rtf1 c}d", "abcd", kRtfOk},  // text outside the group is still text
      {"{\\rtf1 a}{b}", "ab", kRtfOk},
      {"{\\rtf1 {{{x}}}}", "x", kRtfOk},
      {"{\\rtf1 x}}", "", kRtfUnmatchedClose},
      {"}", "", kRtfUnmatchedClose},
      {"x}{", "", kRtfUnmatchedClose},  // the close comes first, whatever follows
      {"{\\rtf1 {x}", "", kRtfGroupOpen},
      {"{", "", kRtfGroupOpen},
      {"{\\rtf1 x\\", "", kRtfEndAfterBackslash},
      {"{\\rtf1 x}\\", "", kRtfEndAfterBackslash},
      {"{\\rtf1 \\'4g}", "", kRtfBadHex},
      {"{\\rtf1 \\' e4}", "", kRtfBadHex},  // no blank is swallowed after a symbol
      {"{\\rtf1 \\'", "", kRtfGroupOpen},
      {"\\'4", "", kRtfOk},  // an unfinished escape at the end writes nothing
  });
}

TEST(RtfConvert, ControlWordsAndDelimiters) {
  ExpectCases({
      {"{\\rtf1\\b bold\\b0 plain}", "boldplain", kRtfOk},
      {"{\\rtf1\\b0  two}", " two", kRtfOk},  // exactly one blank belongs to the word
      {"{\\rtf1\\b0,x}", ",x", kRtfOk},       // any other delimiter is text again
      {"{\\rtf1 a\\par;b}", "a\n;b", kRtfOk},
      {"{\\rtf1\\li-360 x}", "x", kRtfOk},
      {"{\\rtf1\\b-x}", "-x", kRtfOk},  // a minus without digits is no parameter
      {"{\\rtf1\\b99999999999999999999999 x}", "x", kRtfOk},
      {"{\\rtf1 a\\PAR b}", "ab", kRtfOk},   // words are case-sensitive
      {"{\\rtf1 a\\pard b}", "ab", kRtfOk},  // a longer word is a different word
      {"{\\rtf1 a\\tab b\\tab2 c}", "a\tb\tc", kRtfOk},
      {"{\\rtf1 a\\line b\\\nc\\\rd}", "a\nb\nc\nd", kRtfOk},
      {"{\\rtf1 a\r\nb\rc\nd}", "abcd", kRtfOk},  // bare line breaks are not text
      {"{\\rtf1 \\ldblquote Hallo\\rdblquote .}", "\"Hallo\".", kRtfOk},
      {"{\\rtf1 \\{x\\}\\\\}", "{x}\\", kRtfOk},
      {"{\\rtf1 a\\~b\\-c\\_d\\|e}", "abcde", kRtfOk},  // unlisted symbols are dropped
      {"{\\rtf1 {\\foo keep}}", "keep", kRtfOk},
      {"{\\rtf1 \\\xe4x}", "x", kRtfOk},  // an 8-bit byte after "\" is a symbol
  });
}

TEST(RtfConvert, EscapedBytes) {
  ExpectCases({
      {"{\\rtf1 Gr\\'fc\\'DFe}",
       "Gr\xfc\xdf"
       "e",
       kRtfOk},
      {"{\\rtf1 \\'41\\'4a\\'4A}", "AJJ", kRtfOk},
      {"{\\rtf1 \\'4\r\n1}", "A", kRtfOk},  // line breaks inside an escape are ignored
      {"{\\rtf1 \\'0a}", "\n", kRtfOk},     // a line feed however written
      {"{\\rtf1 \\'00x}", "\0x"sv, kRtfOk},
      // Word writes a Unicode character followed by its Windows-1252 fallback.
      {"{\\rtf1\\uc1 \\u8222\\'84Anf\\u252\\'fchrung\\u8220\\'93}",
       "\x84"
       "Anf\xfchrung\x93",
       kRtfOk},
      // A Unicode character that Windows-1252 has replaces its stand-ins ("\\ucN", one by
      // default, a "\\'hh" counting as one); for any other the stand-ins are the text.
      {"{\\rtf1 \\u8364?}", "\x80", kRtfOk},
      {"{\\rtf1 \\u228?b\\u223\\'dfc}",
       "\xe4"
       "b\xdf"
       "c",
       kRtfOk},
      {"{\\rtf1 \\uc2\\u8222??x\\uc0 \\u8220 y}", "\x84x\x93y", kRtfOk},
      {"{\\rtf1 {\\uc2 \\u228??}\\u228?x}", "\xe4\xe4x", kRtfOk},
      {"{\\rtf1 \\u20013?\\u-3998?}", "??", kRtfOk},
      {"{\\rtf1 \\u228\\par x}", "\xe4\nx", kRtfOk},
      // Raw bytes: braces, backslashes and line breaks among them are plain bytes.
      {"{\\rtf1 \\bin5 a{\\}\nb}", "a{\\}\nb", kRtfOk},
      {"{\\rtf1 \\bin2 \0\xff}"sv, "\0\xff"sv, kRtfOk},
      {"{\\rtf1 \\bin0 {x}}", "x", kRtfOk},
      {"{\\rtf1 \\bin {x}}", "x", kRtfOk},
      {"{\\rtf1 \\bin-3 {x}}", "x", kRtfOk},
      {"{\\rtf1 \\bin999999999999999999 ab", "", kRtfGroupOpen},  // count past the end
      {"{\\rtf1 \\bin999999999999999999 ab}", "", kRtfGroupOpen},
  });
}

TEST(RtfConvert, UnknownWordAfterStarDropsItsGroup) {
  ExpectCases({
      {"{\\rtf1 a{\\*\\generator Msftedit 5.41;}b}", "ab", kRtfOk},
      {"{\\rtf1 a{\\*\\foo drop{nested \\par}}b}", "ab", kRtfOk},
      {"{\\rtf1 a{\\*\\~drop}b}", "ab", kRtfOk},
      {"{\\rtf1 {\\*\\b keep}}", "keep", kRtfOk},       // a listed word is applied
      {"{\\rtf1 {\\*\\b\\foo keep}}", "keep", kRtfOk},  // the mark holds for one word
      {"{\\rtf1 {\\*}\\foo keep}", "keep", kRtfOk},     // and not past its group
      {"{\\rtf1 {\\*{\\foo drop}keep}}", "keep", kRtfOk},
      // Field instructions drop their inner group; the field result is the text.
      {"{\\rtf1 {\\field{\\*\\fldinst {\\rtlch HYPERLINK \"http://x\"}}{\\fldrslt link}}}", "link", kRtfOk},
  });
}

TEST(RtfConvert, DestinationsAreDroppedWhole) {
  const std::string_view destinations[] = {
      "author",     "buptim",  "colortbl", "comment",  "creatim", "doccomm", "fonttbl",  "footer",  "footerf",
      "footerl",    "footerr", "footnote", "ftncn",    "ftnsep",  "ftnsepc", "header",   "headerf", "headerl",
      "headerr",    "info",    "keywords", "operator", "pict",    "printim", "private1", "revtim",  "rxe",
      "stylesheet", "subject", "tc",       "title",    "txe",     "xe"};
  std::vector<std::string> inputs;
  for (std::string_view d : destinations) inputs.push_back("{\\rtf1 a{\\" + std::string(d) + " drop\\par{\\b more}}b}");
  std::vector<Case> cases;
  for (const std::string& in : inputs) cases.push_back({in, "ab", kRtfOk});
  // A word that merely starts like a destination is not one.
  cases.push_back({"{\\rtf1 a{\\private2 keep}b}", "akeepb", kRtfOk});
  cases.push_back({"{\\rtf1 a{\\infox keep}b}", "akeepb", kRtfOk});
  // While dropping, neither escapes nor marks act; but a raw-byte count still holds, so
  // braces inside picture data do not end the group.
  cases.push_back({"{\\rtf1 a{\\fonttbl\\'zz\\bkmkstart x\\par\\tab\\{}b}", "ab", kRtfOk});
  cases.push_back({"{\\rtf1 a{\\pict\\bin3 }}{b}c}", "ac", kRtfOk});
  cases.push_back({"{\\rtf1 a{\\pict 0a1b{\\*\\blipuid 77}ff}b}", "ab", kRtfOk});
  // A dropped group ends with its own brace; the parent group is text again.
  cases.push_back({"{\\rtf1 {\\header{x}y}z}", "z", kRtfOk});
  ExpectCases(cases);
}

TEST(RtfConvert, FormattingWordsWriteNothing) {
  const std::string_view words[] = {"b",       "u",        "i",       "li",       "ri",       "fi",    "cols",
                                    "sbknone", "sbkcol",   "sbkeven", "sbkodd",   "sbkpage",  "pgnx",  "pgny",
                                    "pgndec",  "pgnucrm",  "pgnlcrm", "pgnucltr", "pgnlcltr", "qc",    "ql",
                                    "qr",      "qj",       "paperw",  "paperh",   "margl",    "margr", "margt",
                                    "margb",   "pgnstart", "facingp", "landscape"};
  std::vector<std::string> inputs;
  for (std::string_view w : words) {
    inputs.push_back("{\\rtf1 a{\\" + std::string(w) + " b}c}");
    // Listed: not dropped. ("\\u" with a number is a character, see EscapedBytes.)
    if (w != "u") inputs.push_back("{\\rtf1 a{\\*\\" + std::string(w) + "12 b}c}");
  }
  std::vector<Case> cases;
  for (const std::string& in : inputs) cases.push_back({in, "abc", kRtfOk});
  ExpectCases(cases);
}

TEST(RtfConvert, Bookmarks) {
  ExpectCases({
      {"{\\rtf1 {\\*\\bkmkstart Pos1}Text{\\*\\bkmkend Pos1}}", "[Pos1Text]", kRtfOk},
      // The name runs to the first "F" only, whatever wrote the character.
      {"{\\rtf1 {\\bkmkstart abFcd}x}", "[abx", kRtfOk},
      {"{\\rtf1 {\\bkmkstart a\\'46b}x}", "[ax", kRtfOk},
      {"{\\rtf1 {\\bkmkstart a\\par b}x}", "[a\nbx", kRtfOk},
      {"{\\rtf1 {\\bkmkstart abf}x}", "[abfx", kRtfOk},  // lower case runs on
      {"{\\rtf1 {\\bkmkend name}x}", "]x", kRtfOk},
      {"{\\rtf1 {\\bkmkend name\\par\\'41}x}", "]x", kRtfOk},
      {"{\\rtf1 {\\bkmkstart a\\bkmkend b}x}", "[a]x", kRtfOk},
      {"{\\rtf1 {\\fonttbl\\bkmkstart a\\bkmkend b}x}", "x", kRtfOk},
  });
}

TEST(RtfConvert, LongTextFromWordPad) {
  ExpectCases(
      {{"{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
        "{\\f1\\fnil\\fcharset2 Symbol;}}\r\n"
        "{\\colortbl ;\\red0\\green0\\blue0;}\r\n"
        "{\\*\\generator Msftedit 5.41.21.2510;}\\viewkind4\\uc1\\pard\\lang1031\\f0\\fs20 "
        "Mauerwerk der Innenw\\'e4nde, KS-Steine 2DF,\\par\r\n"
        "Dicke 11,5 cm, Mauerm\\'f6rtel MG II.\\par\r\n"
        "\\b Abrechnung\\b0  nach m\\'b2.\\tab Fl\\'e4che\\par\r\n"
        "}\r\n",
        "Mauerwerk der Innenw\xe4nde, KS-Steine 2DF,\n"
        "Dicke 11,5 cm, Mauerm\xf6rtel MG II.\n"
        "Abrechnung nach m\xb2.\tFl\xe4"
        "che\n",
        kRtfOk}});
}

TEST(RtfConvert, LongTextFromWord) {
  ExpectCases(
      {{"{\\rtf1\\adeflang1025\\ansi\\ansicpg1252\\uc1\\adeff0\\deff0\\stshfdbch0\\stshfloch0"
        "\\deflang1031\\deflangfe1031{\\fonttbl{\\f0\\froman\\fcharset0\\fprq2"
        "{\\*\\panose 02020603050405020304}Times New Roman;}{\\f1\\fswiss\\fcharset0\\fprq2"
        "{\\*\\panose 020b0604020202020204}Arial;}}\r\n"
        "{\\colortbl;\\red0\\green0\\blue0;\\red0\\green0\\blue255;}\r\n"
        "{\\stylesheet{\\ql \\li0\\ri0\\widctlpar\\wrapdefault\\rin0\\lin0\\itap0 \\rtlch\\fcs1 "
        "\\af0\\afs24\\alang1025 \\ltrch\\fcs0 \\fs24\\lang1031\\langfe1031 \\snext0 Normal;}"
        "{\\*\\cs10 \\additive \\ssemihidden Default Paragraph Font;}}\r\n"
        "{\\*\\rsidtbl \\rsid1446541}{\\info{\\title Angebot}{\\author Kalkulation}"
        "{\\operator Kalkulation}{\\creatim\\yr2024\\mo3\\dy5\\hr9\\min12}"
        "{\\revtim\\yr2024\\mo3\\dy5\\hr9\\min14}{\\version1}{\\edmins2}{\\nofpages1}}\r\n"
        "\\paperw11906\\paperh16838\\margl1417\\margr1417\\margt1417\\margb1134\\gutter0"
        "\\ltrsect\r\n"
        "\\widowctrl\\ftnbj\\aenddoc\\hyphhotz425\\formshade\\horzdoc\\dgmargin\\dghspace180\r\n"
        "\\sectd \\ltrsect\\linex0\\headery708\\footery708\\colsx708\\endnspace\\sftnbj "
        "{\\header \\ltrpar \\pard\\plain Kopfzeile\\par}{\\footer \\pard\\plain Seite "
        "{\\field{\\*\\fldinst {\\rtlch\\fcs1 PAGE }}{\\fldrslt {1}}}\\par}\r\n"
        "\\pard\\plain \\ltrpar\\ql \\li0\\ri0\\widctlpar\\wrapdefault\\rin0\\lin0\\itap0 "
        "\\rtlch\\fcs1 \\af0\\afs24\\alang1025 \\ltrch\\fcs0 \\fs24\\lang1031\\langfe1031 "
        "{\\rtlch\\fcs1 \\af1 \\ltrch\\fcs0 \\f1\\insrsid1446541 Stahlbeton C25/30 f\\'fcr "
        "Fundamente liefern und einbauen.}{\\rtlch\\fcs1 \\af1 \\ltrch\\fcs0 \\f1\\insrsid1446541 "
        "\\par }{\\rtlch\\fcs1 \\af1 \\ltrch\\fcs0 \\b\\f1\\insrsid1446541 Bewehrung:}"
        "{\\rtlch\\fcs1 \\af1 \\ltrch\\fcs0 \\f1\\insrsid1446541  wird gesondert verg\\'fctet, "
        "siehe Pos. 02.0030 \\ldblquote Betonstahl\\rdblquote .\\par }"
        "{\\*\\themedata 504b030414000600}{\\*\\datastore 0105000002000000}}",
        "Stahlbeton C25/30 f\xfcr Fundamente liefern und einbauen.\n"
        "Bewehrung: wird gesondert verg\xfctet, siehe Pos. 02.0030 \"Betonstahl\".\n",
        kRtfOk}});
}

TEST(RtfConvert, LongTextWithPictureAndTable) {
  ExpectCases(
      {{"\r\n{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Skizze:\\par "
        "{\\*\\shppict{\\pict\\pngblip\\picw10\\pich10 89504e470d0a1a0a}}"
        "{\\pict\\wmetafile8\\bin6 {}\\}{}}\\par "
        "\\trowd\\cellx2000\\cellx4000 Pos.\\cell Menge\\cell\\row "
        "01.0010\\cell 12,5 m\\'b3\\cell\\row\\pard\\par "
        "{\\footnote\\pard Fu\\'dfnote}Ende}",
        // The leading line break is outside the group and not text either; table cell
        // marks are not listed, so the cells of a row run together.
        "Skizze:\n\nPos.Menge01.001012,5 m\xb3\nEnde", kRtfOk}});
}

// Hostile input: nesting far beyond any real text must not use the call stack, and huge
// counts must stop at the end of the input.
TEST(RtfConvert, HostileInput) {
  const std::size_t depth = 1'000'000;
  const std::string opens(depth, '{');
  const std::string closes(depth, '}');
  std::string out = "previous";
  EXPECT_EQ(RtfToText(opens + "x" + closes, out), kRtfOk);
  EXPECT_EQ(out, "x");
  EXPECT_EQ(RtfToText(opens + "x" + closes + "}", out), kRtfUnmatchedClose);
  EXPECT_EQ(RtfToText(opens + "x", out), kRtfGroupOpen);
  EXPECT_EQ(RtfToText(closes, out), kRtfUnmatchedClose);
  EXPECT_EQ(out, "x");

  // Many dropped groups inside each other, each with an unknown marked word.
  std::string marked;
  for (std::size_t i = 0; i < 100'000; ++i) marked += "{\\*\\x";
  marked += " drop";
  marked.append(100'000, '}');
  EXPECT_EQ(RtfToText("a" + marked + "b", out), kRtfOk);
  EXPECT_EQ(out, "ab");

  // A control word of a million letters and a parameter of a million digits.
  EXPECT_EQ(RtfToText("{\\" + std::string(depth, 'a') + std::string(depth, '9') + " x}", out), kRtfOk);
  EXPECT_EQ(out, "x");

  // A raw-byte count far past the end, then the end of the input inside the raw bytes.
  EXPECT_EQ(RtfToText("\\bin2147483647 " + closes, out), kRtfOk);
  EXPECT_EQ(out, closes);
}

}  // namespace
}  // namespace kalvora
