// SPDX-License-Identifier: GPL-3.0-or-later
// The exact decimal: the rounding rule on the ties binary floating point gets wrong, the
// parsers of every form, formatting, field limits, and random arithmetic against a model
// of whole numbers of units.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "toolbox/Decimal.h"

namespace kalvora {
namespace {

Decimal D(std::string_view text) {
  const Decimal d = Decimal::ParseStored(text);
  EXPECT_TRUE(d.IsValid()) << text;
  return d;
}

TEST(DecimalRounding, RuleOnExactValues) {
  struct Case {
    const char* x;
    int n;
    const char* expected;
  } cases[] = {
      // Half-cent ties above 100 000 EUR that doubles round down.
      {"327651,905", 2, "327651,91"},
      {"203954,945", 2, "203954,95"},
      {"274506,705", 2, "274506,71"},
      // Ties below, three-decimal EPs, negative values mirrored.
      {"1,005", 2, "1,01"},
      {"-1,005", 2, "-1,01"},
      {"2,675", 2, "2,68"},
      {"1,004999", 2, "1,00"},
      {"-1,004999", 2, "-1,00"},
      {"0,125", 2, "0,13"},
      {"2,5", 0, "3"},
      {"-2,5", 0, "-3"},
      {"1,0005", 3, "1,001"},
      {"1,23456789", 6, "1,234568"},
      // The excess over one half: 0,499999999 of a cent goes up, 0,49999999 does not.
      {"1,00499999999", 2, "1,01"},
      {"1,0049999999", 2, "1,00"},
      {"-1,00499999999", 2, "-1,01"},
      // Fewer decimals than asked: unchanged, padded.
      {"7", 2, "7,00"},
      {"0", 2, "0,00"},
  };
  for (const auto& c : cases) EXPECT_EQ(D(c.x).RoundTo(c.n).Text(), c.expected) << c.x << " to " << c.n;
}

TEST(DecimalRounding, PricesFromTheRule) {
  struct Case {
    const char* a;
    const char* b;
    const char* expected;
  } products[] = {
      {"4901,300", "66,850", "327651,91"},
      {"447,250", "456,02", "203954,95"},
      {"519,250", "528,66", "274506,71"},
      {"0,335", "3", "1,01"},
      {"-0,335", "3", "-1,01"},
  };
  for (const auto& c : products) EXPECT_EQ(Round2(D(c.a) * D(c.b)).Text(), c.expected) << c.a << " x " << c.b;
  // 19 % VAT and a 10 % discount.
  EXPECT_EQ(Round2(D("3486219,50").PercentOf(D("19"))).Text(), "662381,71");
  EXPECT_EQ(Round2(D("1,01").PercentOf(D("10"))).Text(), "0,10");
  EXPECT_EQ(Round2(D("-0,05").PercentOf(D("10"))).Text(), "-0,01");
}

TEST(DecimalParse, StoredAndXmlForms) {
  struct Case {
    const char* text;
    const char* stored;  // "" when invalid
    const char* xml;
  } cases[] = {
      {"1234,560", "1234,560", ""},
      {"1234.560", "1234,560", "1234,560"},
      {"  -12.5 ", "-12,5", "-12,5"},
      {"+3", "3", "3"},
      {",5", "0,5", ""},
      {".5", "0,5", "0,5"},
      {"5.", "5", "5"},
      {"007.10", "7,10", "7,10"},
      {"1e5", "", ""},
      {"0x10", "", ""},
      {"NaN", "", ""},
      {"inf", "", ""},
      {"1.234,56", "", ""},
      {"12,34,56", "", ""},
      {"12a", "", ""},
      {"-", "", ""},
      {"1 2", "", ""},
      {"--1", "", ""},
  };
  for (const auto& c : cases) {
    const Decimal s = Decimal::ParseStored(c.text);
    EXPECT_EQ(s.IsValid() ? s.Text() : "", c.stored) << c.text;
    const Decimal x = Decimal::ParseXml(c.text);
    EXPECT_EQ(x.IsValid() ? x.Text() : "", c.xml) << c.text;
  }
  // An empty element counts as 0; an empty XML value is no number.
  EXPECT_TRUE(Decimal::ParseStored("  ").IsZero());
  EXPECT_FALSE(Decimal::ParseXml("").IsValid());
  // Beyond the 128-bit range, and beyond the decimals carried: invalid, never a prefix.
  EXPECT_FALSE(Decimal::ParseStored(std::string(1000, '9')).IsValid());
  EXPECT_FALSE(Decimal::ParseStored("0," + std::string(40, '0') + "1").IsValid());
  EXPECT_TRUE(Decimal::ParseStored("1," + std::string(40, '0')).IsValid());
}

TEST(DecimalParse, Gaeb90ImpliedDecimals) {
  EXPECT_EQ(Decimal::ParseImplied("00001234560", 3).Text(), "1234,560");
  EXPECT_EQ(Decimal::ParseImplied("  12500", 3).Text(), "12,500");
  EXPECT_EQ(Decimal::ParseImplied("-0000150", 2).Text(), "-1,50");
  EXPECT_TRUE(Decimal::ParseImplied("      ", 2).IsZero());
  EXPECT_FALSE(Decimal::ParseImplied("00012 34", 2).IsValid());
  EXPECT_FALSE(Decimal::ParseImplied("0001x34", 2).IsValid());
}

TEST(DecimalParse, TypedInput) {
  struct Case {
    const char* text;
    const char* value;  // "" when refused
  } cases[] = {
      {"1234,56", "1234,56"},
      {"1.234,56", "1234,56"},
      {"1.234.567", "1234567"},
      {"12,5", "12,5"},
      {"-3,5", "-3,5"},
      {"12.5", "12,5"},
      {"0.335", "0,335"},
      {"1234.5", "1234,5"},
      {"-1.234.567,891", "-1234567,891"},
      {" 7 ", "7"},
      {",5", "0,5"},
      {"-0.5", "-0,5"},
      {"12.345.6", ""},
      {"1.23,4", ""},
      {"12,34,56", ""},
      {"1,2.3", ""},
      {"1e5", ""},
      {"0x1p10", ""},
      {"NaN", ""},
      {"inf", ""},
      {"zwanzig Euro", ""},
      {"1.2.3", ""},
      {"-", ""},
      {"0.123.456", ""},
  };
  for (const auto& c : cases) {
    const DecimalInput in = Decimal::ParseInput(c.text);
    EXPECT_EQ(in.ok() ? in.value.Text() : "", c.value) << c.text;
    if (!*c.value) {
      EXPECT_FALSE(in.error.empty()) << c.text;
    }
  }
  const DecimalInput empty = Decimal::ParseInput("   ");
  EXPECT_TRUE(empty.ok() && empty.empty);
}

TEST(DecimalParse, AmbiguousInputNamesBothReadings) {
  for (const char* text : {"1.234", "-12.345", "123.456"}) {
    const DecimalInput in = Decimal::ParseInput(text);
    EXPECT_FALSE(in.ok()) << text;
    EXPECT_NE(in.error.find("mehrdeutig"), std::string::npos) << in.error;
  }
  const std::string error = Decimal::ParseInput("1.234").error;
  EXPECT_NE(error.find(" 1234 "), std::string::npos) << error;
  EXPECT_NE(error.find(" 1,234 "), std::string::npos) << error;
}

TEST(DecimalParse, KeystrokesOnTheirWay) {
  for (const char* text : {"", "-", "1.", "1,", "1.234", "1.234,", "12,5", ","})
    EXPECT_TRUE(Decimal::IsInputPrefix(text)) << text;
  for (const char* text : {"1e", "a", "1,2,", "1x", "12,34,5"}) EXPECT_FALSE(Decimal::IsInputPrefix(text)) << text;
}

TEST(DecimalFormat, DecimalsSeparatorAndGrouping) {
  EXPECT_EQ(D("1234567,891").Format(2), "1234567,89");
  EXPECT_EQ(D("1234567,891").Format(2, ',', true), "1.234.567,89");
  EXPECT_EQ(D("1234567,891").Format(3, '.', true), "1,234,567.891");
  EXPECT_EQ(D("-999,995").Format(2, ',', true), "-1.000,00");
  EXPECT_EQ(D("123").Format(2, ',', true), "123,00");
  EXPECT_EQ(D("-0,001").Format(2), "0,00");
  EXPECT_EQ(D("12,5").Format(0), "13");
  EXPECT_EQ(Decimal::Invalid().Format(2), "");
}

TEST(DecimalFormat, FieldLimits) {
  struct Case {
    const char* x;
    int digits, decimals;
    bool fits;
  } cases[] = {
      {"9999999999,999", 14, 3, true},  // EP N 14.3
      {"10000000000", 14, 3, false},
      {"-999999999,999", 14, 3, true},
      {"-9999999999,999", 14, 3, false},  // the sign is a character too
      {"99999999999,99", 14, 2, true},    // GB and sums N 14.2
      {"99999999999,995", 14, 2, false},  // rounds up past the field
      {"999999999,999", 13, 3, true},     // Menge N 13.3
      {"1000000000", 13, 3, false},
      {"99,99", 5, 2, true},  // percentages N 5.2
      {"100", 5, 2, false},
  };
  for (const auto& c : cases) EXPECT_EQ(D(c.x).FitsField(c.digits, c.decimals), c.fits) << c.x;
  EXPECT_FALSE(Decimal::Invalid().FitsField(14, 2));
}

TEST(DecimalArithmetic, OverflowAndInvalidPropagate) {
  const Decimal big = Decimal::FromUnits(static_cast<__int128>(1) << 120, 0);
  EXPECT_TRUE(big.IsValid());
  EXPECT_FALSE((big * big).IsValid());
  Decimal sum = big;
  for (int i = 0; i < 200; ++i) sum += big;
  EXPECT_FALSE(sum.IsValid());
  const Decimal bad = Decimal::Invalid();
  EXPECT_FALSE((bad + D("1")).IsValid());
  EXPECT_FALSE((D("1") * bad).IsValid());
  EXPECT_FALSE(bad.RoundTo(2).IsValid());
  EXPECT_FALSE(D("1").DividedBy(D("0"), 2).IsValid());
  EXPECT_FALSE(bad == bad);
  EXPECT_FALSE(bad < D("1") || bad > D("1"));
  // Many decimals multiply without losing what they carry.
  EXPECT_EQ((D("0,000001") * D("0,000001")).Text(), "0,000000000001");
}

TEST(DecimalArithmetic, DivisionRoundsByTheRule) {
  EXPECT_EQ(D("1").DividedBy(D("60"), 2).Text(), "0,02");
  EXPECT_EQ(D("90").DividedBy(D("60"), 2).Text(), "1,50");
  EXPECT_EQ(D("-1").DividedBy(D("8"), 2).Text(), "-0,13");
  EXPECT_EQ(D("2").DividedBy(D("-3"), 4).Text(), "-0,6667");
  EXPECT_EQ(D("0,3").DividedBy(D("0,001"), 0).Text(), "300");
}

// Random values against a model of whole numbers at one common scale (10^-6): sums,
// differences, products and comparisons must agree exactly, and rounding to cents must be
// half away from zero (the rule's excess only reaches a value with more than eight further
// decimals).
TEST(DecimalArithmetic, AgreesWithAWholeNumberModel) {
  std::mt19937_64 random(20260101);
  auto value = [&](int decimals) {
    // Up to 10^10 with `decimals` decimals, as whole millionths.
    std::uniform_int_distribution<long long> d(-10000000000LL * 1000, 10000000000LL * 1000);
    long long thousandths = d(random);
    if (random() % 4 == 0) thousandths /= 1000000;  // small values too
    long long units = thousandths * 1000;
    long long cut = 1;
    for (int k = decimals; k < 6; ++k) cut *= 10;
    return units / cut * cut;
  };
  auto text = [](__int128 micro) {
    // The model's own printing: sign, whole part, six decimals.
    const bool negative = micro < 0;
    unsigned __int128 m = negative ? -micro : micro;
    std::string digits;
    for (int k = 0; k < 7 || m; ++k) {
      if (k == 6) digits.push_back(',');
      digits.push_back(static_cast<char>('0' + static_cast<int>(m % 10)));
      m /= 10;
    }
    std::reverse(digits.begin(), digits.end());
    return (negative ? "-" : "") + digits;
  };
  auto roundCents = [](__int128 micro) {  // to whole cents, halves away from zero
    const __int128 m = micro < 0 ? -micro : micro;
    const __int128 cents = (m + 5000) / 10000;
    return micro < 0 ? -cents : cents;
  };
  for (int i = 0; i < 20000; ++i) {
    const long long a = value(static_cast<int>(random() % 4)), b = value(static_cast<int>(random() % 4));
    const Decimal da = Decimal::FromUnits(a, 6), db = Decimal::FromUnits(b, 6);
    ASSERT_EQ((da + db).Format(6), text(static_cast<__int128>(a) + b));
    ASSERT_EQ((da - db).Format(6), text(static_cast<__int128>(a) - b));
    ASSERT_EQ(da < db, a < b);
    ASSERT_EQ(da == db, a == b);
    ASSERT_EQ(Round2(da).Format(2), text(roundCents(a) * 10000).substr(0, text(roundCents(a) * 10000).size() - 4));
    // A product of a price with three decimals and a quantity with three, in millionths.
    const long long ep = a / 1000, menge = b / 1000 / 1000;
    const Decimal product = Decimal::FromUnits(ep, 3) * Decimal::FromUnits(menge, 3);
    const __int128 exact = static_cast<__int128>(ep) * menge;
    ASSERT_EQ(product.Format(6), text(exact));
    const std::string cents = text(roundCents(exact) * 10000);
    ASSERT_EQ(Round2(product).Format(2), cents.substr(0, cents.size() - 4)) << ep << " x " << menge;
  }
}

}  // namespace
}  // namespace kalvora
