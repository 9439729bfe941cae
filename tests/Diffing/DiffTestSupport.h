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

} // namespace velmor::test
