#pragma once

#include "Core/FileChange.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace velmor {

// Reads git's raw, NUL-separated diff records ("--raw -z") into changes whose sides say
// where their content is read from.
class RawDiffParser
{
public:
    // The changes in git's order. A path with unmerged entries appears once, as
    // `Unmerged`; a record with neither side (an unmerged path of a stored listing) is
    // dropped. Fails with GitException on a record it cannot read.
    static std::vector<FileChange> Parse(const QByteArray& output, FileContentLocation oldLocation,
                                         FileContentLocation newLocation);

    // The kind of a six-digit octal mode; absent for "000000" (no such side).
    static std::optional<FileKind> ParseMode(QStringView mode);
    static FileChangeStatus ParseStatus(QChar letter);
    // Git's all-zero id, or an empty one, is absent.
    static std::optional<QString> NullIfZero(const QString& objectId);
};

} // namespace velmor
