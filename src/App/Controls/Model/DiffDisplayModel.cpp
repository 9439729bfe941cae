/*
 * Builds one file's diff as display rows, tells what a pane shows in a row, and resizes the rows
 * of review cards without a new layout. Create checks its arguments, lets DiffRowLayout produce
 * the rows and hunk starts, and may then insert headers. For changed card heights, CardRowsChanges
 * compares two request lists and finds the runs, and ResizeCardRows applies them; WithCardRows
 * does both on a copy. The hunk starts are indexes into the rows, so the two must change together.
 */
#include "App/Controls/Model/DiffDisplayModel.h"

#include "App/Controls/Model/DiffRowLayout.h"
#include "App/Controls/Model/HunkHeaderRows.h"
#include "Foundation/ArgumentException.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <span>

namespace velmor {
namespace {

// Runs before the layout, which casts row counts to size_t for its reservation: a negative count
// would wrap to a huge value there.
void CheckArguments(const FileDiffPtr& diff, std::optional<int> context, std::span<const ThreadRowRequest> requests)
{
    if (!diff)
        throw ArgumentNullException(QStringLiteral("diff"));
    if (context && *context < 0)
        throw ArgumentOutOfRangeException(QStringLiteral("context"),
                                          QStringLiteral("The number of context lines cannot be negative (%1).").arg(*context));
    for (const ThreadRowRequest& request : requests) {
        if (request.Rows < 0)
            throw ArgumentOutOfRangeException(
                QStringLiteral("requests"),
                QStringLiteral("The card \"%1\" cannot take a negative number of rows (%2).").arg(request.Id).arg(request.Rows));
    }
}

} // namespace

DiffDisplayModelPtr DiffDisplayModel::Create(FileDiffPtr diff, DiffLayout layout, std::optional<int> context,
                                             const std::optional<std::set<int>>& expandedGaps,
                                             const std::optional<std::vector<MovedBlock>>& moves, int fileIndex,
                                             const std::optional<std::vector<ThreadRowRequest>>& requests, bool withHeaders)
{
    // The spans only view the caller's vectors, and an absent list becomes an empty span.
    const std::span<const ThreadRowRequest> requestList = requests ? std::span<const ThreadRowRequest>(*requests)
                                                                   : std::span<const ThreadRowRequest>();
    CheckArguments(diff, context, requestList);
    if (diff->IsBinary())
        return DiffDisplayModelPtr(new DiffDisplayModel(std::move(diff), layout, {}, {}));

    const std::span<const MovedBlock> moveList = moves ? std::span<const MovedBlock>(*moves) : std::span<const MovedBlock>();
    DiffRowLayout rowLayout(*diff, layout, context, expandedGaps ? &*expandedGaps : nullptr, moveList, fileIndex, requestList);
    std::vector<DisplayRow> rows;
    std::vector<int> hunkStarts;
    rowLayout.Build(rows, hunkStarts);
    if (withHeaders && context && !diff->Hunks().empty())
        HunkHeaderRows::Insert(*diff, rows, hunkStarts);
    // The diff is moved away only here, because the layout and the header step above still read
    // it.
    return DiffDisplayModelPtr(new DiffDisplayModel(std::move(diff), layout, std::move(rows), std::move(hunkStarts)));
}

std::optional<std::vector<DiffDisplayModel::CardRowsChange>>
DiffDisplayModel::CardRowsChanges(const std::vector<ThreadRowRequest>& previousRequests, const std::vector<ThreadRowRequest>& requests) const
{
    // The lists are compared index by index, so they must have equal length; a card added or
    // removed needs a new layout.
    if (requests.size() != previousRequests.size())
        return std::nullopt;
    // The new row count of each card whose count changes.
    QHash<QString, int> resized;
    QSet<QString> seen;
    for (size_t i = 0; i < requests.size(); ++i) {
        const ThreadRowRequest& was = previousRequests[i];
        const ThreadRowRequest& now = requests[i];
        if (now.Id != was.Id || now.Side != was.Side || now.Line != was.Line || now.Rows < 0)
            return std::nullopt;
        // A card's run of rows is found by its id: two cards of one id could not be told apart.
        if (seen.contains(now.Id))
            return std::nullopt;
        // Recorded before the count check, so that a second card with this id is noticed even when
        // the first one keeps its size.
        seen.insert(now.Id);
        if (now.Rows == was.Rows)
            continue;
        // A card without rows has no place in the rows to grow from.
        if (now.Rows == 0 || was.Rows == 0)
            return std::nullopt;
        resized.insert(now.Id, now.Rows);
    }
    std::vector<CardRowsChange> changes;
    // An empty list means that nothing has to change, while nullopt means that the rows must be
    // built anew.
    if (resized.isEmpty())
        return changes;
    // Sizes come from the rows themselves. A card hidden in a fold has no rows here, so its new
    // count yields no change, and the list may end up empty although a count differs.
    for (size_t i = 0; i < m_rows.size();) {
        const std::optional<QString>& id = m_rows[i].ThreadId;
        const auto found = id ? resized.constFind(*id) : resized.constEnd();
        if (found == resized.constEnd()) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < m_rows.size() && m_rows[end].ThreadId == id)
            ++end;
        changes.push_back({static_cast<int>(i), static_cast<int>(end - i), *found});
        i = end;
    }
    // The scan finds runs from top to bottom; ResizeCardRows needs them from the bottom up.
    std::reverse(changes.begin(), changes.end());
    return changes;
}

// Expects the changes of CardRowsChanges for the current rows. With First 10, Count 3 and NewCount
// 5, two rows go in before index 13, and hunk starts above 10 grow by 2.
void DiffDisplayModel::ResizeCardRows(const std::vector<CardRowsChange>& changes)
{
    // Last first, so that each change finds its run where it was.
    for (const CardRowsChange& change : changes) {
        const int added = change.NewCount - change.Count;
        const auto end = m_rows.begin() + change.First + change.Count;
        if (added > 0) {
            // New rows are copies of the run's first row, so they carry the same ThreadId and a
            // later scan finds one longer run.
            const DisplayRow row = m_rows[static_cast<size_t>(change.First)];
            m_rows.insert(end, static_cast<size_t>(added), row);
        } else if (added < 0) {
            // Here `added` is negative, so this drops the last rows of the run. CardRowsChanges
            // refuses a new count of 0, so the first row stays.
            m_rows.erase(end + added, end);
        }
        // A hunk start is the row of a changed line, not of a card, so it lies before the run or
        // after it; only those after it move.
        for (int& start : m_hunkStarts) {
            if (start > change.First)
                start += added;
        }
    }
}

DiffDisplayModelPtr DiffDisplayModel::WithCardRows(const DiffDisplayModelPtr& previous, const std::vector<ThreadRowRequest>& previousRequests,
                                                   const std::vector<ThreadRowRequest>& requests)
{
    const std::optional<std::vector<CardRowsChange>> changes = previous ? previous->CardRowsChanges(previousRequests, requests) : std::nullopt;
    if (!changes)
        return nullptr;
    if (changes->empty())
        return previous;
    // Holders of `previous` keep their rows unchanged; the copy is resized before it is handed out
    // as const.
    auto copy = std::shared_ptr<DiffDisplayModel>(new DiffDisplayModel(*previous));
    copy->ResizeCardRows(*changes);
    return copy;
}

DiffDisplayModel::DiffDisplayModel(FileDiffPtr diff, DiffLayout layout, std::vector<DisplayRow> rows, std::vector<int> hunkStarts)
    : m_diff(std::move(diff))
    , m_layout(layout)
    , m_rows(std::move(rows))
    , m_hunkStarts(std::move(hunkStarts))
{
}

ResolvedCell DiffDisplayModel::Resolve(int row, bool rightPane) const
{
    if (row < 0 || row >= static_cast<int>(m_rows.size()))
        throw ArgumentOutOfRangeException(QStringLiteral("row"));
    return ResolveRow(m_rows[static_cast<size_t>(row)], rightPane);
}

ResolvedCell DiffDisplayModel::ResolveRow(const DisplayRow& row, bool rightPane) const
{
    // The unified layout ignores rightPane. An unchanged row has a line on both sides and resolves
    // to the right, as does a fold; a removed row has no right line and falls to the left.
    const bool right = m_layout == DiffLayout::Unified ? row.IsCollapsed() || row.Right.HasLine() : rightPane;
    const DisplayCell& cell = right ? row.Right : row.Left;
    return {right ? DiffSide::Right : DiffSide::Left, cell.Kind, cell.Line};
}

QStringView DiffDisplayModel::LineText(const ResolvedCell& cell) const
{
    const TextLines& lines = (cell.Side == DiffSide::Right ? m_diff->Right() : m_diff->Left())->Lines();
    // A filler's line is -1 and gives an empty view, so its row becomes a blank text line.
    if (cell.Line < 0 || cell.Line >= static_cast<int>(lines.size()))
        return {};
    return lines.TextOf(static_cast<size_t>(cell.Line));
}

QString DiffDisplayModel::CollapsedText(const DisplayRow& row)
{
    // The plural always fits, because DiffRowLayout folds only when more than one line is hidden.
    QString text = QStringLiteral("\u2195 Expand %1 unchanged lines").arg(row.CollapsedCount);
    if (row.CollapsedThreads > 0)
        text += QStringLiteral(" \u00B7 %1 %2").arg(row.CollapsedThreads).arg(row.CollapsedThreads == 1 ? QStringLiteral("comment")
                                                                                                          : QStringLiteral("comments"));
    return text;
}

QString DiffDisplayModel::BuildText(bool rightPane) const
{
    // Side by side, the right pane leaves header rows blank, so the header text appears once and
    // the row still takes a line in both panes.
    const bool headerTexts = !(m_layout == DiffLayout::SideBySide && rightPane);
    // Decoration texts are short: a fold's reads about 40 characters, a header's at most
    // about 130 with its 80-character context.
    constexpr qsizetype DecorationReserve = 136;
    // Starts with one character per row for the newlines. The total only sizes the reservation, so
    // a low estimate costs a reallocation and nothing else.
    qsizetype length = static_cast<qsizetype>(m_rows.size());
    for (const DisplayRow& row : m_rows) {
        if (row.IsDecoration())
            length += DecorationReserve;
        else
            length += LineText(ResolveRow(row, rightPane)).size();
    }

    QString result;
    result.reserve(length);
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const DisplayRow& row = m_rows[i];
        // The separator goes before each row but the first: 3 rows give 2 newlines, and text line
        // i is row i.
        if (i > 0)
            result += QLatin1Char('\n');
        if (row.Header) {
            if (headerTexts)
                result += row.Header->Text();
        } else if (row.IsCollapsed()) {
            result += CollapsedText(row);
        } else {
            result += LineText(ResolveRow(row, rightPane));
        }
    }
    return result;
}

} // namespace velmor
