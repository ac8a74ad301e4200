#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "common/TestUtil.h"
#include "support/Numbers.h"

namespace {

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

INSTANTIATE_TEST_SUITE_P(Numbers, ParseDoubleTable,
    testing::Values(ParseCase{"2.5", 2.5}, ParseCase{" -3 ", -3.0}, ParseCase{"+4", 4.0},
                    ParseCase{"1e3", 1000.0}, ParseCase{".5", 0.5}, ParseCase{"", std::nullopt},
                    ParseCase{"2,5", std::nullopt}, ParseCase{"abc", std::nullopt},
                    ParseCase{"1.5x", std::nullopt}, ParseCase{"--1", std::nullopt}));

TEST(Numbers, SeventeenDigitsReadBackExactly)
{
    for (double v : {0.1, 1.0 / 3.0, -123456.789, 1e-300, 6.02214076e23, 0.0}) {
        auto back = ParseDouble(FormatDouble(v));
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, v);
    }
    EXPECT_EQ(FormatDouble(std::nan("")), "?");
}

TEST(Numbers, IndependentOfTheCLocale)
{
    ScopedGermanLocale german;
    ASSERT_TRUE(german.ok()) << "de_DE.UTF-8 locale is not installed";
    EXPECT_EQ(FormatDouble(2.5), "2.5");
    EXPECT_EQ(ParseDouble(std::string_view("2.5")), 2.5);
    EXPECT_FALSE(ParseDouble(std::string_view("2,5")));
}

TEST(Numbers, Integers)
{
    EXPECT_EQ(ParseInteger(std::string_view("42")), 42);
    EXPECT_EQ(ParseInteger(std::string_view("-7")), -7);
    EXPECT_FALSE(ParseInteger(std::string_view("4.2")));
    EXPECT_FALSE(ParseInteger(std::string_view("99999999999999999999999")));
}

}  // namespace
