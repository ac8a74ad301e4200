#pragma once
// Locale-independent number text: files and typed input must read the same
// under any locale, so nothing here goes through printf/strtod.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <QString>

// 17 significant digits in the C locale ("?" for NaN): reads back exactly.
std::string FormatDouble(double value);
// The same text in a buffer of the caller's, without an allocation.
constexpr std::size_t kFormattedDoubleBytes = 32;
std::string_view FormatDouble(double value, char (&buffer)[kFormattedDoubleBytes]);
QString FormatDoubleQ(double value);
// Fixed or general text with the given precision (for messages, not files).
QString FormatNumber(double value, int significantDigits);

// A whole string as a number; surrounding blanks are allowed, nothing else.
std::optional<double> ParseDouble(std::string_view text);
std::optional<double> ParseDouble(const QString& text);
std::optional<long long> ParseInteger(std::string_view text);
std::optional<long long> ParseInteger(const QString& text);

// The leading integer of a text, read the way the original framework's scanner
// reads it: characters with codes 1 to 32 are skipped, then one optional sign and
// the decimal digits up to the first non-digit ("12abc" gives 12). No digit gives
// nothing; values beyond the 32-bit range saturate.
std::optional<int> ScanInt(std::string_view text);
std::optional<int> ScanInt(const QString& text);
