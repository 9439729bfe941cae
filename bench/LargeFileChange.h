#pragma once

#include "Core/FileChange.h"

#include <QString>

#include <vector>

namespace velmor::bench {

// The changed files of a large monorepo change without their contents: 50 top folders of
// 10 folders of 100 files each (50,000 paths fill them).
inline std::vector<FileChange> LargeFileChange(int paths)
{
    std::vector<FileChange> changes;
    changes.reserve(paths);
    for (int i = 0; i < paths; ++i) {
        const QString path = QStringLiteral("src/module%1/part%2/file%3.cpp").arg(i / 1000).arg(i / 100 % 10).arg(i % 100);
        FileChange change;
        change.Old = FileVersion{path, FileKind::Regular, FileContentLocation::Stored, QStringLiteral("1").repeated(40)};
        change.New = FileVersion{path, FileKind::Regular, FileContentLocation::Stored, QStringLiteral("2").repeated(40)};
        changes.push_back(std::move(change));
    }
    return changes;
}

} // namespace velmor::bench
