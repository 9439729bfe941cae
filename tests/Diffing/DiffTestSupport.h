#pragma once

#include "Core/DiffHunk.h"
#include "Core/TextDecoder.h"
#include "Core/TextDocument.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace velmor::test {

// A document decoded from UTF-8 text, as a file with that content would be.
inline TextDocumentPtr Document(const QString& text)
{
    return TextDecoder::Decode(text.toUtf8());
}

// A document of the given lines, each ended by "\n".
inline TextDocumentPtr Lines(const QStringList& lines)
{
    QString text;
    for (const QString& line : lines)
        text += line + QLatin1Char('\n');
    return Document(text);
}

inline DiffHunk Hunk(int leftStart, int leftCount, int rightStart, int rightCount)
{
    return DiffHunk{LineRange(leftStart, leftCount), LineRange(rightStart, rightCount)};
}

inline std::string Describe(const std::vector<DiffHunk>& hunks)
{
    QStringList parts;
    for (const DiffHunk& hunk : hunks)
        parts.append(QStringLiteral("(%1,%2)->(%3,%4)").arg(hunk.Left.Start).arg(hunk.Left.Count).arg(hunk.Right.Start).arg(hunk.Right.Count));
    return parts.join(QLatin1Char(' ')).toStdString();
}

// A hunk as git's -U0 header writes it: 1-based starts, the line before an empty side,
// ",1" left out.
inline QString GitHeader(const DiffHunk& hunk)
{
    const auto side = [](QChar sign, const LineRange& range) {
        QString text = sign + QString::number(range.IsEmpty() ? range.Start : range.Start + 1);
        if (range.Count != 1)
            text += QLatin1Char(',') + QString::number(range.Count);
        return text;
    };
    return side(QLatin1Char('-'), hunk.Left) + QLatin1Char(' ') + side(QLatin1Char('+'), hunk.Right);
}

} // namespace velmor::test
