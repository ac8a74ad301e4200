#pragma once
// Locale-independent number text: files and typed input must read the same
// under any locale, so nothing here goes through printf/strtod.
#include <optional>
#include <string>
#include <string_view>

#include <QString>

// 17 significant digits in the C locale ("?" for NaN): reads back exactly.
std::string FormatDouble(double value);
QString FormatDoubleQ(double value);
// Fixed or general text with the given precision (for messages, not files).
QString FormatNumber(double value, int significantDigits);

// A whole string as a number; surrounding blanks are allowed, nothing else.
std::optional<double> ParseDouble(std::string_view text);
std::optional<double> ParseDouble(const QString& text);
std::optional<long long> ParseInteger(std::string_view text);
std::optional<long long> ParseInteger(const QString& text);
