/*
 * Reads and writes numbers as text with std::to_chars and std::from_chars, which ignore the
 * locale. Parsing trims blanks and drops one leading '+'. It then tries a hand-written fast path
 * for short plain decimals and digit strings. Anything else falls back to from_chars, which must
 * consume the whole text. ScanInt instead reads a leading integer, stops at the first non-digit
 * and saturates at the 32-bit limits.
 */
#include "support/Numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view trim(std::string_view s)
{
    // Returns the view unchanged when neither end is blank, so the common case costs two checks;
    // an all-blank text ends up empty.
    if (s.empty() || (!isBlank(s.front()) && !isBlank(s.back())))
        return s;  // the usual case
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}
// Short plain decimals ("-12.5", "255"), the bulk of a drawing file, without
// the general parser: up to 15 digits are exact in a double, as is 10^k for
// k <= 22, so one division rounds exactly as from_chars does. Anything else
// gives nothing and goes the general way.
std::optional<double> parseShortDecimal(std::string_view s)
{
    static constexpr double powersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7,
                                             1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    if (s.size() > 17)  // a sign, a point and 15 digits at most
        return std::nullopt;
    size_t i = 0;
    const bool negative = !s.empty() && s[0] == '-';
    i += negative;
    uint64_t mantissa = 0;
    int digits = 0, fraction = 0;
    bool point = false;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (c >= '0' && c <= '9') {
            mantissa = mantissa * 10 + uint64_t(c - '0');
            ++digits;
            fraction += point;
        } else if (c == '.' && !point && digits > 0) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    // A lone "-" and "7." (a point with no digit after it) end here. Example: "-12.5" gives
    // mantissa 125 and fraction 1, so 125 / 10 = 12.5, then negated.
    if (digits == 0 || digits > 15 || (point && fraction == 0))
        return std::nullopt;
    const double v = double(mantissa) / powersOfTen[fraction];
    return negative ? -v : v;
}

// Plain digits without the general parser; anything else gives nothing.
std::optional<long long> parseShortDigits(std::string_view s)
{
    // At most 18 digits keep v below 10^18, so it cannot overflow a long long; a sign or a longer
    // text goes to from_chars.
    if (s.empty() || s.size() > 18)
        return std::nullopt;
    long long v = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}
}  // namespace

std::string_view FormatDouble(double value, char (&buffer)[kFormattedDoubleBytes])
{
    // The "?" literal has static storage, so the returned view stays valid.
    if (std::isnan(value))
        return "?";
    // Precision 17 in general format writes at most 24 characters (sign, 17 digits, point,
    // exponent), within the 32-byte buffer.
    auto r = std::to_chars(buffer, buffer + kFormattedDoubleBytes, value, std::chars_format::general, 17);
    return std::string_view(buffer, std::size_t(r.ptr - buffer));
}

std::string FormatDouble(double value)
{
    char buffer[kFormattedDoubleBytes];
    return std::string(FormatDouble(value, buffer));
}

QString FormatDoubleQ(double value) { return QString::fromStdString(FormatDouble(value)); }

QString FormatNumber(double value, int significantDigits)
{
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, significantDigits);
    return QString::fromLatin1(buf, int(r.ptr - buf));
}

std::optional<double> ParseDouble(std::string_view text)
{
    text = trim(text);
    if (text.empty())
        return std::nullopt;
    // from_chars does not accept a leading '+', so it is removed here; a leading '-' stays for
    // both parsers.
    if (text.front() == '+')
        text.remove_prefix(1);
    if (auto quick = parseShortDecimal(text))
        return quick;
    double v = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::general);
    // Refuses a partial parse: "1.5x" stops before 'x' and gives nothing, as does an out-of-range
    // text such as "1e400".
    if (r.ec != std::errc() || r.ptr != text.data() + text.size())
        return std::nullopt;
    return v;
}

std::optional<double> ParseDouble(const QString& text) { return ParseDouble(text.toStdString()); }

std::optional<long long> ParseInteger(std::string_view text)
{
    text = trim(text);
    if (text.empty())
        return std::nullopt;
    if (text.front() == '+')
        text.remove_prefix(1);
    if (auto quick = parseShortDigits(text))
        return quick;
    long long v = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size())
        return std::nullopt;
    return v;
}

std::optional<long long> ParseInteger(const QString& text) { return ParseInteger(text.toStdString()); }

std::optional<int> ScanInt(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && text[i] >= 1 && text[i] <= 32)
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    if (i >= text.size() || text[i] < '0' || text[i] > '9')
        return std::nullopt;
    long long value = 0;
    // The negative limit is 2^31, one more than INT32_MAX, so "-2147483648" reads exactly.
    // Clamping at each step keeps value at most 2^31, so value * 10 cannot overflow: "99999999999"
    // gives 2147483647 and "-99999999999" gives INT32_MIN.
    const long long limit = negative ? -static_cast<long long>(INT32_MIN) : INT32_MAX;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min(limit, value * 10 + (text[i] - '0'));
    return static_cast<int>(negative ? -value : value);
}

std::optional<int> ScanInt(const QString& text) { return ScanInt(text.toStdString()); }
