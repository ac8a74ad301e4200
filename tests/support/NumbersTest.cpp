/*
 * Checks ParseDouble, FormatDouble and ParseInteger. Parsing must take the whole text, allowing
 * only surrounding spaces and a sign. Short and long random decimals must match std::from_chars
 * bit for bit. Formatted doubles must read back exactly, and results must not change under a
 * German C locale. A parameterised table covers the accepted and refused spellings of doubles; the
 * other checks are plain tests.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <random>

#include "common/TestUtil.h"
#include "support/Numbers.h"

namespace {

// One table row: the input text and the expected ParseDouble result, where nullopt means the text
// must be refused.
struct ParseCase {
    const char* text;
    std::optional<double> expected;
};

class ParseDoubleTable : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseDoubleTable, ReadsTheWholeTextOrNothing)
{
    const ParseCase& c = GetParam();
    EXPECT_EQ(ParseDouble(std::string_view(c.text)), c.expected) << c.text;
}

// Surrounding spaces are allowed, and so are "1." and ".5", but a comma, trailing letters, a
// doubled sign or point, and a lone sign or point all give nullopt.
INSTANTIATE_TEST_SUITE_P(Numbers, ParseDoubleTable,
    testing::Values(ParseCase{"2.5", 2.5}, ParseCase{" -3 ", -3.0}, ParseCase{"+4", 4.0},
                    ParseCase{"1e3", 1000.0}, ParseCase{".5", 0.5}, ParseCase{"", std::nullopt},
                    ParseCase{"2,5", std::nullopt}, ParseCase{"abc", std::nullopt},
                    ParseCase{"1.5x", std::nullopt}, ParseCase{"--1", std::nullopt},
                    ParseCase{"-0", -0.0}, ParseCase{"1.", 1.0}, ParseCase{"-.5", -0.5},
                    ParseCase{"1..5", std::nullopt}, ParseCase{"-", std::nullopt}, ParseCase{".", std::nullopt},
                    ParseCase{"0.1", 0.1}, ParseCase{"123456789012345", 123456789012345.0},
                    ParseCase{"1234567890.12345678", 1234567890.12345678}));

// Short decimals take a quicker way than long ones: both must give the
// correctly rounded double, bit for bit, that the general parser gives.
TEST(Numbers, ShortAndLongDecimalsReadAsTheGeneralParserReadsThem)
{
    // The fixed seed 7 makes the 200000 strings the same on every run, so a failure can be
    // repeated.
    std::mt19937_64 random(7);
    for (int i = 0; i < 200000; ++i) {
        // Between 1 and 18 digits, with a leading minus chosen by the low bit of one draw.
        const int digits = 1 + int(random() % 18);
        std::string text = (random() & 1) ? "-" : "";
        // point ranges over 0..digits; at 0 or at digits no '.' is inserted, so the text is an
        // integer. With digits 3 and point 1 the text is shaped "d.dd".
        const int point = int(random() % uint64_t(digits + 1));
        for (int d = 0; d < digits; ++d) {
            if (d == point && d > 0)
                text += '.';
            text += char('0' + random() % 10);
        }
        double expected = 0;
        // std::from_chars is locale-free and correctly rounded, so it serves as the reference; it
        // also accepts the leading minus.
        std::from_chars(text.data(), text.data() + text.size(), expected);
        const std::optional<double> got = ParseDouble(std::string_view(text));
        ASSERT_TRUE(got) << text;
        // The sign is checked separately because -0.0 == 0.0 would let a lost sign pass, for
        // example on "-000".
        ASSERT_EQ(std::signbit(*got), std::signbit(expected)) << text;
        ASSERT_EQ(*got, expected) << text;
    }
}

TEST(Numbers, SeventeenDigitsReadBackExactly)
{
    for (double v : {0.1, 1.0 / 3.0, -123456.789, 1e-300, 6.02214076e23, 0.0}) {
        // FormatDouble's text must parse back to the identical value, down to 1e-300 and zero.
        auto back = ParseDouble(FormatDouble(v));
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, v);
    }
    // NaN is written as "?".
    EXPECT_EQ(FormatDouble(std::nan("")), "?");
}

TEST(Numbers, IndependentOfTheCLocale)
{
    ScopedGermanLocale german;
    ASSERT_TRUE(german.ok()) << "de_DE.UTF-8 locale is not installed";
    EXPECT_EQ(FormatDouble(2.5), "2.5");
    EXPECT_EQ(ParseDouble(std::string_view("2.5")), 2.5);
    // Under the German locale a decimal comma is still refused.
    EXPECT_FALSE(ParseDouble(std::string_view("2,5")));
}

TEST(Numbers, Integers)
{
    EXPECT_EQ(ParseInteger(std::string_view("42")), 42);
    EXPECT_EQ(ParseInteger(std::string_view("-7")), -7);
    EXPECT_FALSE(ParseInteger(std::string_view("4.2")));
    // A value beyond the range of long long is refused. 2^63-1 = 9223372036854775807 is accepted,
    // and one more is refused.
    EXPECT_FALSE(ParseInteger(std::string_view("99999999999999999999999")));
    EXPECT_EQ(ParseInteger(std::string_view("999999999999999999")), 999999999999999999LL);
    EXPECT_EQ(ParseInteger(std::string_view("9223372036854775807")), 9223372036854775807LL);
    EXPECT_FALSE(ParseInteger(std::string_view("9223372036854775808")));
    // Surrounding spaces, a plus sign and leading zeros are accepted; an inner space is not.
    EXPECT_EQ(ParseInteger(std::string_view(" +0012 ")), 12);
    EXPECT_FALSE(ParseInteger(std::string_view("")));
    EXPECT_FALSE(ParseInteger(std::string_view("12 3")));
}

}  // namespace
