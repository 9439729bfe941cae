#pragma once

#include "common/TestRepository.h"

#include <QByteArray>
#include <QString>

namespace velmor::bench {

// The files of a large change: 50 folders, each file a few lines of which one differs by
// version.
inline QString ManyFilesPath(int i)
{
    return QStringLiteral("folder%1/file%2.txt").arg(i % 50).arg(i);
}

inline QByteArray ManyFilesContent(int i, const char* version)
{
    return QStringLiteral("file %1\nsome text that stays\n%2\nmore text that stays\n").arg(i).arg(QLatin1String(version)).toUtf8();
}

// Writes `count` files in the version given (not committed).
inline void WriteManyFiles(test::TestRepository& repository, int count, const char* version)
{
    for (int i = 0; i < count; ++i)
        repository.WriteFile(ManyFilesPath(i), ManyFilesContent(i, version));
}

} // namespace velmor::bench
