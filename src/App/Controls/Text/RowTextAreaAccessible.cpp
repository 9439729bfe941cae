/*
 * Answers accessibility requests by converting between row and column positions and offsets into
 * one string in which a line feed separates the rows. `RowStarts` builds a table of row offsets,
 * and `OffsetOf` and `PositionOf` convert through it in either direction. The table is built anew
 * for each request that needs it, by walking all rows, so nothing here has to be updated when the
 * area shows other rows. Geometry comes from the area in viewport coordinates and is mapped to the
 * screen here.
 */
#include "App/Controls/Text/RowTextAreaAccessible.h"

#include "App/Controls/Text/IRowSource.h"
#include "App/Controls/Text/RowTextArea.h"

#include <algorithm>
#include <vector>

namespace velmor {
namespace {

// Returning null for other classes leaves them to the remaining factories. The class name is
// compared before the cast, which would be invalid for another widget.
QAccessibleInterface* Factory(const QString& className, QObject* object)
{
    if (className == QLatin1String(RowTextArea::staticMetaObject.className()) && object && object->isWidgetType())
        return new RowTextAreaAccessible(static_cast<RowTextArea*>(object));
    return nullptr;
}

// The offset of each row's first character in the joined text, and one past the end.
std::vector<int> RowStarts(const RowTextArea& area)
{
    // Rows "ab", "" and "cde" give 0, 3, 4 and the end 7. Without rows the table is a single 0, so
    // it is never empty and `back()` is always the text's length.
    const int count = area.RowCount();
    std::vector<int> starts;
    starts.reserve(static_cast<size_t>(count) + 1);
    int offset = 0;
    for (int row = 0; row < count; ++row) {
        starts.push_back(offset);
        offset += area.TextLength(row) + 1;
    }
    // No line feed after the last row.
    starts.push_back(std::max(0, offset - 1));
    return starts;
}

int OffsetOf(const std::vector<int>& starts, RowPosition at)
{
    // Fewer than two entries means no rows. Otherwise the last entry is the end, not a row, so the
    // last row is at size - 2. For the rows above, row 2 column 1 is offset 5; a larger column is
    // held to the next entry.
    if (starts.size() < 2)
        return 0;
    const size_t row = static_cast<size_t>(std::clamp(at.Row, 0, static_cast<int>(starts.size()) - 2));
    return std::min(starts[row] + at.Column, starts[row + 1]);
}

RowPosition PositionOf(const std::vector<int>& starts, int offset)
{
    if (starts.size() < 2)
        return {};
    const int clamped = std::clamp(offset, 0, starts.back());
    // The last row that starts at or before the offset.
    const auto after = std::upper_bound(starts.begin(), starts.end() - 1, clamped);
    const int row = static_cast<int>(after - starts.begin()) - 1;
    return {row, clamped - starts[static_cast<size_t>(row)]};
}

} // namespace

RowTextAreaAccessible::RowTextAreaAccessible(RowTextArea* area)
    : QAccessibleWidget(area, QAccessible::EditableText)
{
}

void RowTextAreaAccessible::Install()
{
    // The initialiser of a local static runs on the first call only, so later areas do not
    // register the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(&Factory);
        return true;
    }();
    Q_UNUSED(installed);
}

RowTextArea& RowTextAreaAccessible::Area() const
{
    return *static_cast<RowTextArea*>(widget());
}

void* RowTextAreaAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The cast has to come before the conversion to `void*`: the text interface is a second base
    // class at its own address, and a plain `this` would point to the wrong one.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State RowTextAreaAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    state.multiLine = true;
    state.selectableText = true;
    return state;
}

void RowTextAreaAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = 0;
    // There is at most one selection, index 0; for others the offsets stay 0. The anchor may lie
    // after the caret, hence the ordering below.
    if (selectionIndex != 0 || !Area().HasSelection())
        return;
    const std::vector<int> starts = RowStarts(Area());
    const int anchor = OffsetOf(starts, Area().Anchor());
    const int caret = OffsetOf(starts, Area().Caret());
    *startOffset = std::min(anchor, caret);
    *endOffset = std::max(anchor, caret);
}

int RowTextAreaAccessible::selectionCount() const
{
    return Area().HasSelection() ? 1 : 0;
}

// The text is read-only and the selection is the user's: these requests change nothing.
void RowTextAreaAccessible::addSelection(int, int) {}
void RowTextAreaAccessible::removeSelection(int) {}
void RowTextAreaAccessible::setSelection(int, int, int) {}
void RowTextAreaAccessible::setCursorPosition(int) {}
void RowTextAreaAccessible::scrollToSubstring(int, int) {}

int RowTextAreaAccessible::cursorPosition() const
{
    return OffsetOf(RowStarts(Area()), Area().Caret());
}

QString RowTextAreaAccessible::text(int startOffset, int endOffset) const
{
    const RowTextArea& area = Area();
    if (!area.Source() || endOffset <= startOffset)
        return {};
    // Both offsets are clamped to the text by `PositionOf`. For rows "ab", "" and "cde", offsets 1
    // to 5 run from row 0 column 1 to row 2 column 1 and give "b", two line feeds and "c".
    const std::vector<int> starts = RowStarts(area);
    const RowPosition first = PositionOf(starts, startOffset);
    const RowPosition last = PositionOf(starts, endOffset);
    QString text;
    for (int row = first.Row; row <= last.Row; ++row) {
        const QString rowText = area.Source()->RowText(row);
        const int from = row == first.Row ? first.Column : 0;
        const int to = row == last.Row ? last.Column : static_cast<int>(rowText.size());
        if (row > first.Row)
            text += QLatin1Char('\n');
        text += rowText.mid(from, std::max(0, to - from));
    }
    return text;
}

int RowTextAreaAccessible::characterCount() const
{
    return RowStarts(Area()).back();
}

QRect RowTextAreaAccessible::characterRect(int offset) const
{
    RowTextArea& area = Area();
    if (area.RowCount() == 0)
        return {};
    const RowPosition at = PositionOf(RowStarts(area), offset);
    // The width is the distance to the next column, at least 1 because two columns inside one
    // character can share an x. `ColumnX` already accounts for horizontal scrolling; the row's top
    // still needs the vertical offset taken off.
    const double left = area.ColumnX(at.Row, at.Column);
    const double right = area.ColumnX(at.Row, at.Column + 1);
    const QPoint topLeft(static_cast<int>(left), area.VisualTop(at.Row) - area.ScrollOffset().y());
    const QRect local(topLeft, QSize(std::max(1, static_cast<int>(right - left)), area.LineHeight()));
    return QRect(area.viewport()->mapToGlobal(local.topLeft()), local.size());
}

int RowTextAreaAccessible::offsetAtPoint(const QPoint& point) const
{
    // -1 tells that there is no text; otherwise any point gives an offset, as `PositionAt` clamps
    // to the nearest row.
    RowTextArea& area = Area();
    if (area.RowCount() == 0)
        return -1;
    return OffsetOf(RowStarts(area), area.PositionAt(area.viewport()->mapFromGlobal(point)));
}

QString RowTextAreaAccessible::attributes(int offset, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = offset;
    return {};
}

} // namespace velmor
