#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace velmor {

// The NUL-separated lists that git reads and writes with "-z".
class GitOutput
{
public:
    // The entries of git's output decoded as UTF-8, empty ones dropped.
    static QStringList SplitAtNul(const QByteArray& output)
    {
        return QString::fromUtf8(output).split(QLatin1Char('\0'), Qt::SkipEmptyParts);
    }

    // Every entry followed by one NUL, as UTF-8: git's input for paths read "literally".
    static QByteArray JoinWithNul(const QStringList& entries)
    {
        QByteArray bytes;
        for (const QString& entry : entries) {
            bytes += entry.toUtf8();
            bytes += '\0';
        }
        return bytes;
    }
};

} // namespace velmor
