// The clock value of kiseki-play's and the window's --time and the page's
// ?time=: a decimal number within a double's range and nothing else.
#include "hosts/controls/clock_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace kiseki {
namespace {

TEST(ClockValue, TakesADecimalNumberWithinADoublesRange) {
  struct Case {
    std::string text;
    double value;
  };
  // The decimal point may lead or trail, and leading zeros do not change the base: "00012" is 12,
  // where octal would give 10.
  const std::vector<Case> cases = {
      {"7", 7},
      {"4242.5", 4242.5},
      {"-3", -3},
      {".5", 0.5},
      {"-.5", -0.5},
      {"1.", 1},
      {"00012", 12},
      {"2.5e3", 2500},
      {"1e+2", 100},
      {"1E2", 100},
      {"25e-1", 2.5},
      {"86399.999", 86399.999},
      {"1.7976931348623157e308", 1.7976931348623157e308},
      // Below the normal range but told from 0.
      {"1e-310", 1e-310},
      {"0e999999", 0},
      {"0.000", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<double> value = parse_clock_value(c.text);
    ASSERT_TRUE(value.has_value());
    // The comparison is exact, so the parser must give the very double the compiler makes of the
    // same literal.
    EXPECT_EQ(*value, c.value);
  }
  // -0 compares equal to 0, so only the sign bit shows that the minus was kept.
  const std::optional<double> minus_zero = parse_clock_value("-0");
  ASSERT_TRUE(minus_zero.has_value());
  EXPECT_TRUE(*minus_zero == 0 && std::signbit(*minus_zero));
}

TEST(ClockValue, RefusesEverythingElse) {
  // Numbers that would round to infinity or to zero are refused too: 2e-324 is less than half the
  // smallest double above zero. The NUL case needs its explicit length, since without it the
  // string would end at the NUL and be a plain "7".
  const std::vector<std::string> texts = {
      "",         "abc",    "soon",
      "Infinity", "inf",    "-inf",
      "nan",      "NaN",    "1e400",
      "-1e400",   "1e-400", "2e-324",
      "0x10",     "1e",     "1e+",
      "e5",       ".",      "-",
      "-.",       ".e5",    " 7",
      "7 ",       "+5",     "1.5.2",
      "1,5",      "1e5.5",  "5s",
      "１",       "7\n",    std::string("7\0", 2),
      "--7",      "1e--2",  "1.7976931348623159e308",
  };
  for (const std::string& text : texts) EXPECT_FALSE(parse_clock_value(text).has_value()) << "'" << text << "'";
}

}  // namespace
}  // namespace kiseki
