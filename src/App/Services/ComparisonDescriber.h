#pragma once

#include "App/Services/FileComparison.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>

namespace velmor {

// The short texts shown around a diff: the encoding and line-ending note, the message in
// place of a binary or too-large file, and byte sizes. Pure functions; numbers are
// formatted the same whatever the user's locale.
class ComparisonDescriber
{
public:
    // "512 B", "1.5 KB", "20 MB": one decimal at most, halves rounded away from zero.
    static QString Size(std::int64_t bytes);

    // The encoding name of one side ("UTF-8 BOM", "Latin-1 (not valid UTF-8)"), or empty
    // when the side has no encoding.
    static QString Encoding(const TextDocument& document);

    // "LF", "CRLF", "CR" or "Mixed"; empty when no line is terminated.
    static QString LineEndings(const TextDocument& document);

    // Encodings and line endings of both sides joined by " · "; empty for binary and image
    // comparisons.
    static QString Describe(const FileComparison& comparison);

    static QString BinarySummary(const FileComparison& comparison);

    static QString TooLargeSummary(const FileComparison& comparison);

    // Appends format(left, right) when both are known and differ, else the one known value.
    static void AddPart(QStringList& parts, const QString& left, const QString& right,
                        const std::function<QString(const QString&, const QString&)>& format);

    // The first 8 characters of a longer text; shorter texts and absent values unchanged.
    static std::optional<QString> Abbreviate(const std::optional<QString>& text);
};

} // namespace velmor
