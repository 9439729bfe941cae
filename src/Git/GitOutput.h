#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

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

    // A count as git prints it: decimal digits only (no sign, no white space) that fit in
    // 32 bits; anything else, such as numstat's "-" for a binary file, is none.
    static std::optional<int> ParseDigits(QStringView text)
    {
        if (text.isEmpty())
            return std::nullopt;
        for (QChar c : text) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return std::nullopt;
        }
        bool ok = false;
        const int value = text.toInt(&ok);
        return ok ? std::optional<int>(value) : std::nullopt;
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
