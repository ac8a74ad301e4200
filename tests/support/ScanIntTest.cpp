/*
 * ScanInt skips leading whitespace and reads the integer at the start of the text, stopping at the
 * first non-digit. Text with no digit after the optional sign gives nullopt, and values beyond int
 * are clamped to its limits.
 */
#include <gtest/gtest.h>

#include "support/Numbers.h"

namespace {

TEST(ScanInt, ReadsTheLeadingIntegerLikeTheFrameworkScanner)
{
    // The last literal is split so that the hex escape does not take in the 8; the test expects
    // the control byte to be skipped like whitespace.
    const struct {
        const char* text;
        std::optional<int> expected;
    } cases[] = {
        {"42", 42},          {"  \t\n-7x", -7},      {"+3", 3},
        {"12abc", 12},       {"", std::nullopt},     {"x1", std::nullopt},
        {"-", std::nullopt}, {"+ 5", std::nullopt},  {"99999999999", 2147483647},
        {"-99999999999", -2147483647 - 1},           {"\x01\x20" "8", 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ScanInt(std::string_view(c.text)), c.expected);
    }
}

}  // namespace
