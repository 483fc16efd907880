// Numbers in text stay in the C locale even when the process uses a comma-decimal locale.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "../common/comma_locale.h"
#include "platform/numbers.h"

namespace {

// Switches LC_NUMERIC to a comma-decimal locale for the test.
class CommaLocale : public ::testing::Test {
protected:
    // Runs before each test of this fixture and skips the test when no comma-decimal locale can be
    // switched on, so a test body only runs with the comma locale actually in effect.
    void SetUp() override
    {
        if (!use_comma_decimal_locale(LC_NUMERIC))
            GTEST_SKIP() << "no de_DE.UTF-8 locale installed and localedef could not make one";
    }
    // Puts LC_NUMERIC back to "C" after every test, whether it passed or failed, so later tests in
    // the same process do not inherit the comma locale.
    void TearDown() override { std::setlocale(LC_NUMERIC, "C"); }
};

// Shared by the C-locale test and the comma-locale test with identical expectations, which is how
// the pair shows the results do not depend on the process locale.
void expect_c_locale_behaviour()
{
    char buffer[64];
    // The result is the count of characters written without the NUL: "1.500", "|", "0.25", "|",
    // "-7" is 5 + 1 + 4 + 1 + 2 = 13.
    EXPECT_EQ(plat_snprintf(buffer, sizeof buffer, "%.3f|%g|%d", 1.5, 0.25, -7), 13);
    EXPECT_STREQ(buffer, "1.500|0.25|-7");
    EXPECT_EQ(plat_format("%8.2f", 3.14159), "    3.14");
    // An empty argument gives an empty result rather than a failure.
    EXPECT_EQ(plat_format("%s", ""), "");

    double x = 0;
    int n = 0;
    // The result counts successful conversions, so reading both the double and the int gives 2.
    EXPECT_EQ(plat_sscanf("2.75 12", "%lf %d", &x, &n), 2);
    EXPECT_DOUBLE_EQ(x, 2.75);
    EXPECT_EQ(n, 12);

    char* end = nullptr;
    // The comma after 6.5 is where a C-locale reader must stop; a reader following a comma locale
    // would take it as the decimal point instead.
    const char* text = "6.5,rest";
    EXPECT_DOUBLE_EQ(plat_strtod(text, &end), 6.5);
    // The end pointer lands on the comma, three characters in, after "6.5".
    EXPECT_EQ(end, text + 3);
}

}  // namespace

TEST(Numbers, FormatAndScanInTheCLocale)
{
    expect_c_locale_behaviour();
}

TEST_F(CommaLocale, FormatAndScanIgnoreTheProcessLocale)
{
    char plain[32];
    std::snprintf(plain, sizeof plain, "%.1f", 1.5);
    // Fails hard if the plain snprintf still prints a dot, because otherwise the following checks
    // would pass without proving anything.
    ASSERT_STREQ(plain, "1,5");  // the locale is really in effect
    expect_c_locale_behaviour();
    double x = 0;
    EXPECT_TRUE(plat_parse_double("1.25", &x));
    EXPECT_DOUBLE_EQ(x, 1.25);
    // A comma is not a decimal point here, and the text after "1" is not a number, so the whole
    // text is refused.
    EXPECT_FALSE(plat_parse_double("1,25", &x));
}

TEST(Numbers, ParseDoubleTakesWholeTextOnly)
{
    const struct {
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        {"3.5", true, 3.5},       {"  -0.125\t", true, -0.125}, {"+2", true, 2.0},
        {"1e3", true, 1000.0},    {"1.5x", false, 0},           {"", false, 0},
        {"   ", false, 0},        {"1,5", false, 0},            {"+-1", false, 0},
        {"1e999", false, 0},      {"- 1", false, 0},             {"nan", false, 0},
        {"inf", false, 0},        {".5", true, 0.5},
    };
    for (const auto& c : cases) {
        // Starts at -99 so the check below can tell whether a refused text left the output
        // untouched.
        double value = -99;
        EXPECT_EQ(plat_parse_double(c.text, &value), c.ok) << '"' << c.text << '"';
        // A refused text must not write its output: "1e999" overflows and "nan" or "inf" are
        // refused, so value stays -99 for all of them.
        EXPECT_DOUBLE_EQ(value, c.ok ? c.value : -99) << '"' << c.text << '"';
    }
}

TEST(Numbers, ParseIntTakesWholeTextOnly)
{
    const struct {
        const char* text;
        bool ok;
        long value;
    } cases[] = {
        {"42", true, 42},     {" -17 ", true, -17}, {"+8", true, 8},
        {"4.0", false, 0},    {"0x10", false, 0},   {"", false, 0},
        {"99999999999999999999", false, 0},
    };
    for (const auto& c : cases) {
        long value = -99;
        // "4.0" and "0x10" are refused because only whole decimal integers are taken, and the
        // twenty-digit text is refused because it is out of range.
        EXPECT_EQ(plat_parse_int(c.text, &value), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(value, c.ok ? c.value : -99) << '"' << c.text << '"';
    }
}

// The bounded reading takes what strtod takes from the same text, up to its bound.
TEST(Numbers, StrtodWithinReadsAsStrtodDoesWithinItsBound)
{
    const char* const texts[] = {"3.5;", "-0.125,", "+2 ", "1e3x", ".5", "-.5e1;", "1e", "1e+", "0x1p3",
                                 "-0X10;", "1e400", "1e-400", "4.9e-324", "  7", "abc", "-", ".", "inf",
                                 "-nan", "0.1000000000000000055511151231257827", "12345678901234567890123"};
    for (const char* text : texts) {
        char* strtod_end = nullptr;
        // plat_strtod on the NUL-terminated text gives the reference value and end that the
        // bounded reader must match.
        const double expected = plat_strtod(text, &strtod_end);
        double value = -99;
        const char* end = plat_strtod_within(text, text + std::strlen(text), &value);
        // When nothing can be read the bounded reader returns its start pointer; otherwise it ends
        // where strtod ended, e.g. "1e" stops after the "1", one character in.
        EXPECT_EQ(end, strtod_end == text ? text : strtod_end) << '"' << text << '"';
        // A text with nothing to read must leave the output at -99.
        if (end == text) {
            EXPECT_EQ(value, -99) << '"' << text << '"';
        } else if (!std::isnan(expected)) {
            EXPECT_EQ(value, expected) << '"' << text << '"';
        }
    }
    // The bound cuts the number short, with no terminating NUL needed.
    const char digits[] = {'1', '2', '5', '.', '5'};
    double value = 0;
    // The bound three characters in reads "125" and stops before the '.', even though the full
    // text would read 125.5.
    EXPECT_EQ(plat_strtod_within(digits, digits + 3, &value), digits + 3);
    EXPECT_EQ(value, 125);
    // An empty range reads nothing and returns its start.
    EXPECT_EQ(plat_strtod_within(digits, digits, &value), digits);
}
