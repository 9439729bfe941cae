#pragma once

#include "App/Services/FileComparer.h"

#include <QByteArray>
#include <QString>

namespace velmor::test {

// A real comparison of two in-memory versions of a file, as the exporter and the
// importer receive it. An absent side makes an added or a deleted file.
inline FileComparison Compared(FileChangeStatus status, std::optional<QString> oldPath, std::optional<QString> newPath,
                               const QByteArray& left, const QByteArray& right,
                               ComparisonLimits limits = ComparisonLimits())
{
    FileChange change;
    change.Status = status;
    if (oldPath)
        change.Old = FileVersion{*oldPath};
    if (newPath)
        change.New = FileVersion{*newPath};
    return FileComparer::Compare(change, left, right, DiffOptions::Default(), limits, false, {});
}

inline FileComparison Modified(const QString& path, const QByteArray& left, const QByteArray& right)
{
    return Compared(FileChangeStatus::Modified, path, path, left, right);
}

// "1\n2\n…\nN\n".
inline QByteArray NumberedLines(int count)
{
    QByteArray text;
    for (int line = 1; line <= count; ++line)
        text += QByteArray::number(line) + '\n';
    return text;
}

} // namespace velmor::test
