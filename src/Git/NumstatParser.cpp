#include "Git/NumstatParser.h"

namespace velmor {

namespace {

// Digits only, as git prints counts; its "-" for a binary file gives none.
std::optional<int> ParseCount(QStringView text)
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

} // namespace

std::map<QString, LineStats> NumstatParser::Parse(const QByteArray& output)
{
    const QStringList pieces = QString::fromUtf8(output).split(QLatin1Char('\0'));
    std::map<QString, LineStats> result;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        // Only the first two tabs separate fields, so a path that holds a tab keeps its counts.
        const QStringView piece = pieces[i];
        const qsizetype firstTab = piece.indexOf(QLatin1Char('\t'));
        const qsizetype secondTab = firstTab < 0 ? -1 : piece.indexOf(QLatin1Char('\t'), firstTab + 1);
        if (secondTab < 0)
            continue;
        QString path = piece.mid(secondTab + 1).toString();
        if (path.isEmpty()) {
            // A rename or copy: the old path follows, then the new one.
            if (i + 2 >= pieces.size())
                break;
            path = pieces[i + 2];
            i += 2;
        }
        result[path] = LineStats{ParseCount(piece.left(firstTab)), ParseCount(piece.mid(firstTab + 1, secondTab - firstTab - 1))};
    }
    return result;
}

} // namespace velmor
