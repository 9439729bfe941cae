#pragma once

#include "App/Services/ComparisonLimits.h"
#include "App/Services/FileComparison.h"
#include "Diffing/DiffOptions.h"

#include <QByteArray>
#include <QSet>
#include <QString>

#include <optional>
#include <stop_token>

namespace velmor {

// Compares one changed file: reads both versions, then decides whether it is an image, a
// binary file, too large to diff, or text to diff with its moved blocks. Stateless.
class FileComparer
{
public:
    // Lower-case image extensions with their dot; matched ignoring case.
    static const QSet<QString>& ImageExtensions();

    // Whether the extension of the path's last segment is an image extension.
    static bool IsImagePath(const QString& path);

    // The decision on the two sides' bytes, in order of precedence: image, binary by
    // attribute, too many bytes, binary by content, too many lines, text. CPU-bound.
    static FileComparison Compare(const FileChange& change, const QByteArray& left, const QByteArray& right,
                                  const DiffOptionsPtr& options, const ComparisonLimits& limits, bool binary,
                                  std::stop_token stopToken);
};

} // namespace velmor
