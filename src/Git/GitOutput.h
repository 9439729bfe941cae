#pragma once

#include "Foundation/FileNameCodec.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace velmor {

// The NUL-separated lists that git reads and writes with "-z". Entries are decoded and
// encoded through FileNameCodec, so a path whose bytes are not UTF-8 comes back as the
// same bytes.
class GitOutput
{
public:
    // The entries of git's output, empty ones dropped unless asked to keep them.
    static QStringList SplitAtNul(const QByteArray& output, Qt::SplitBehavior behavior = Qt::SkipEmptyParts)
    {
        QStringList entries;
        for (const QByteArray& entry : output.split('\0')) {
            if (!entry.isEmpty() || behavior == Qt::KeepEmptyParts)
                entries.append(FileNameCodec::ToText(entry));
        }
        return entries;
    }

    // Every entry followed by one NUL: git's input for paths read "literally".
    static QByteArray JoinWithNul(const QStringList& entries)
    {
        QByteArray bytes;
        for (const QString& entry : entries) {
            bytes += FileNameCodec::ToBytes(entry);
            bytes += '\0';
        }
        return bytes;
    }
};

} // namespace velmor
