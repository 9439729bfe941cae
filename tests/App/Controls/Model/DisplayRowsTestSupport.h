#pragma once

#include "App/Controls/Model/DiffDisplayModel.h"
#include "Core/TextDecoder.h"
#include "Diffing/TextDiffer.h"

#include <QStringList>

namespace velmor::test {

// A document of the given lines, each ended by "\n", decoded as a file would be.
inline TextDocumentPtr LinesDocument(const QStringList& lines)
{
    QString text;
    for (const QString& line : lines)
        text += line + QLatin1Char('\n');
    return TextDecoder::Decode(text.toUtf8());
}

inline FileDiffPtr DiffOf(const QStringList& left, const QStringList& right)
{
    return TextDiffer::Diff(LinesDocument(left), LinesDocument(right));
}

// "0", "1", … as line texts: they start with a digit, so no line is taken for a
// declaration and headers have no context unless a case adds one.
inline QStringList Numbered(int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines.append(QString::number(i));
    return lines;
}

// The lines with some replaced: {index, text}.
inline QStringList Replaced(QStringList lines, std::initializer_list<std::pair<int, const char*>> changes)
{
    for (const auto& [index, text] : changes)
        lines[index] = QString::fromUtf8(text);
    return lines;
}

// A row in a few characters, so that a table can spell out whole row lists:
//   "=3 =4"  an unchanged row (left line 3, right line 4); "-" removed, "+" added,
//            "~" moved, "." a filler cell;
//   "fold 9 9 x3" a fold of three lines from left line 9 and right line 9, with " t2"
//            when two cards are folded in;
//   "card ID" a card row;  "H TEXT" a header row with its header's text.
// A row that matches none of these shapes prints in full, so a stray member shows.
inline QString DescribeRow(const DisplayRow& row)
{
    const auto cell = [](const DisplayCell& c) -> QString {
        switch (c.Kind) {
        case DiffLineKind::Unchanged:
            return QStringLiteral("=%1").arg(c.Line);
        case DiffLineKind::Removed:
            return QStringLiteral("-%1").arg(c.Line);
        case DiffLineKind::Added:
            return QStringLiteral("+%1").arg(c.Line);
        case DiffLineKind::Moved:
            return QStringLiteral("~%1").arg(c.Line);
        case DiffLineKind::Filler:
            return c.Line == -1 ? QStringLiteral(".") : QString();
        default:
            return {};
        }
    };
    const DisplayCell hunk{DiffLineKind::Hunk, -1};
    const DisplayCell thread{DiffLineKind::Thread, -1};
    const bool noCounts = row.CollapsedCount == 0 && row.CollapsedThreads == 0;
    if (row.Header && row.Left == hunk && row.Right == hunk && noCounts && !row.ThreadId)
        return QStringLiteral("H ") + row.Header->Text();
    if (row.ThreadId && row.Left == thread && row.Right == thread && noCounts && !row.Header)
        return QStringLiteral("card ") + *row.ThreadId;
    if (row.Left.Kind == DiffLineKind::Collapsed && row.Right.Kind == DiffLineKind::Collapsed && row.CollapsedCount > 0
        && !row.ThreadId && !row.Header) {
        QString text = QStringLiteral("fold %1 %2 x%3").arg(row.Left.Line).arg(row.Right.Line).arg(row.CollapsedCount);
        if (row.CollapsedThreads > 0)
            text += QStringLiteral(" t%1").arg(row.CollapsedThreads);
        return text;
    }
    const QString left = cell(row.Left);
    const QString right = cell(row.Right);
    if (!left.isEmpty() && !right.isEmpty() && noCounts && !row.ThreadId && !row.Header)
        return left + QLatin1Char(' ') + right;
    return row.ToString();
}

inline QStringList DescribeRows(const DiffDisplayModel& model)
{
    QStringList rows;
    for (const DisplayRow& row : model.Rows())
        rows.append(DescribeRow(row));
    return rows;
}

} // namespace velmor::test
