#pragma once

#include "App/Controls/Diff/DiffViewTestSupport.h"
#include "App/Controls/Merge/MergePane.h"
#include "App/Controls/Merge/MergeView.h"
#include "App/Controls/Text/RowTextArea.h"
#include "App/Merging/MergeFixtures.h"

#include <QLabel>
#include <QPushButton>

namespace velmor::test {

// `count` lines "a0".."a(count-1)" with line `at` replaced in ours and in theirs: a
// conflict whose button row is row `at` while nothing folds.
inline std::shared_ptr<const ThreeWayMerge> ConflictAt(int count, int at)
{
    QList<QByteArray> base = NumberedLines("a", count).split('\n');
    QList<QByteArray> ours = base;
    QList<QByteArray> theirs = base;
    ours[at] = "ours " + QByteArray::number(at);
    theirs[at] = "theirs " + QByteArray::number(at);
    return MergeOf(base.join('\n'), ours.join('\n'), theirs.join('\n'));
}

// A merge with a line only ours changed (line 5), a line only theirs changed (line 15),
// two lines ours added (after line 25) and a conflict (line 35), among 60 lines.
inline std::shared_ptr<const ThreeWayMerge> EveryKind()
{
    QList<QByteArray> base = NumberedLines("a", 60).split('\n');
    QList<QByteArray> ours = base;
    QList<QByteArray> theirs = base;
    ours[5] = "ours five";
    theirs[15] = "theirs fifteen";
    ours[35] = "ours thirty-five";
    theirs[35] = "theirs thirty-five";
    ours.insert(26, "ours added 1");
    ours.insert(27, "ours added 2");
    return MergeOf(base.join('\n'), ours.join('\n'), theirs.join('\n'));
}

// The texts of a pane's button rows: the counter and the labels, in order, per row.
inline std::vector<QStringList> ButtonTexts(const MergePane& pane)
{
    std::vector<QStringList> rows;
    for (QWidget* buttons : pane.ButtonRows()) {
        QStringList texts;
        for (QWidget* child : buttons->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (auto* label = qobject_cast<QLabel*>(child))
                texts.append(label->text());
            else if (auto* button = qobject_cast<QPushButton*>(child))
                texts.append(button->text());
        }
        rows.push_back(texts);
    }
    return rows;
}

// The first row whose kind (and, for line rows, cell kind in `column`) matches; -1 when none.
inline int FindRow(const MergeDisplayModel& model, MergeRowKind kind, MergeColumn column = MergeColumn::Result,
                   std::optional<MergeCellKind> cell = std::nullopt)
{
    for (size_t row = 0; row < model.Rows().size(); ++row) {
        const MergeRow& shown = model.Rows()[row];
        if (shown.Kind == kind && (!cell || shown.Cell(column).Kind == *cell))
            return static_cast<int>(row);
    }
    return -1;
}

// The colour painted at a point of a pane's text area, `x` from the viewport's right edge.
inline QColor PixelAtRow(RowTextArea& editor, int row, int fromRight = 4)
{
    const QImage image = editor.viewport()->grab().toImage();
    const int y = editor.VisualTop(row) - editor.ScrollOffset().y() + editor.LineHeight() / 2;
    return image.pixelColor(image.width() - fromRight, y);
}

} // namespace velmor::test
