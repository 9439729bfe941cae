/*
 * Works out, for one pane of a display model, which line each row shows, how long the longest text
 * is, where each card's rows lie and which rows carry a move note. The constructor does this up
 * front, while texts and line endings are fetched from the diff on demand. m_cells must stay as
 * long as the model's rows, because Row indexes the model and Cell the vector with the same
 * number. After the model resizes cards in place, ResizeCardRows must replay the same changes
 * here, and item marks have to be set again.
 */
#include "App/Controls/Diff/DiffPaneRows.h"

#include <map>

namespace velmor {

DiffPaneRows::DiffPaneRows(DiffDisplayModelPtr model, bool rightPane, const std::vector<MovedBlock>* moves, int fileIndex)
    : m_model(std::move(model))
    , m_rightPane(rightPane)
{
    const std::vector<DisplayRow>& rows = m_model->Rows();
    m_cells.reserve(rows.size());
    const FileDiff& diff = *m_model->Diff();
    // Indexed by the numeric value of DiffSide, so Left has to be 0 and Right 1; the note keys in
    // FindMoveNotes rely on the same values.
    const std::array<const TextLines*, 2> lines{&diff.Left()->Lines(), &diff.Right()->Lines()};
    for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
        const DisplayRow& display = rows[static_cast<size_t>(row)];
        const ResolvedCell cell = m_model->Resolve(row, rightPane);
        m_cells.push_back(cell);
        if (display.IsDecoration()) {
            // Folds and headers are few: their texts are made here once.
            m_longest = std::max(m_longest, static_cast<int>(RowText(row).size()));
        } else if (cell.Line >= 0) {
            const auto& side = *lines[static_cast<size_t>(cell.Side)];
            // A line number past the end of the text is skipped here, and RowText shows it as
            // empty.
            if (static_cast<size_t>(cell.Line) < side.size())
                m_longest = std::max(m_longest, static_cast<int>(side.TextOf(static_cast<size_t>(cell.Line)).size()));
        }
        CountCardRow(display, row);
    }
    if (moves && !moves->empty())
        FindMoveNotes(*moves, fileIndex);
}

// Records the first row with an id and counts the rest: rows 7, 8 and 9 give {7, 3}. A card is
// laid out from First over Count rows, so its rows have to be adjacent.
void DiffPaneRows::CountCardRow(const DisplayRow& display, int row)
{
    if (!display.ThreadId)
        return;
    auto found = m_cards.find(*display.ThreadId);
    if (found == m_cards.end())
        m_cards.insert(*display.ThreadId, {row, 1});
    else
        ++found->Count;
}

void DiffPaneRows::FindMoveNotes(const std::vector<MovedBlock>& moves, int fileIndex)
{
    // The note of each block's first line on each side; the first block in the list wins.
    std::map<std::pair<int, int>, QString> notes;
    for (const MovedBlock& block : moves) {
        if (block.FromFile == fileIndex) {
            notes.emplace(std::pair(0, block.From.Start),
                          block.ToFile == fileIndex ? QStringLiteral("moved → %1").arg(block.To.Start + 1) : QStringLiteral("moved to another file"));
        }
        if (block.ToFile == fileIndex) {
            notes.emplace(std::pair(1, block.To.Start),
                          block.FromFile != fileIndex ? QStringLiteral("moved from another file") : QStringLiteral("moved from %1").arg(block.From.Start + 1));
        }
    }
    if (notes.empty())
        return;
    for (int row = 0; row < RowCount(); ++row) {
        const ResolvedCell& cell = m_cells[static_cast<size_t>(row)];
        if (cell.Kind != DiffLineKind::Moved || Row(row).IsDecoration())
            continue;
        const auto found = notes.find({static_cast<int>(cell.Side), cell.Line});
        if (found == notes.end())
            continue;
        // Allocated at the first hit only, so a diff whose moved blocks have no visible first line
        // keeps the vector empty, which MoveNote tests for.
        if (m_notes.empty())
            m_notes.resize(m_cells.size());
        m_notes[static_cast<size_t>(row)] = found->second;
    }
}

QString DiffPaneRows::RowText(int row) const
{
    const DisplayRow& display = Row(row);
    // Side by side, only the left pane shows the header text; the unified layout's single pane is
    // a right pane and must show it itself.
    if (display.Header)
        return m_rightPane && m_model->Layout() == DiffLayout::SideBySide ? QString() : display.Header->Text();
    if (display.IsCollapsed())
        return DiffDisplayModel::CollapsedText(display);
    const ResolvedCell& cell = Cell(row);
    if (cell.Line < 0)
        return {};
    const FileDiff& diff = *m_model->Diff();
    const TextLines& lines = (cell.Side == DiffSide::Left ? diff.Left() : diff.Right())->Lines();
    return static_cast<size_t>(cell.Line) < lines.size() ? lines[static_cast<size_t>(cell.Line)].Text : QString();
}

LineEnding DiffPaneRows::RowEnding(int row) const
{
    const ResolvedCell& cell = Cell(row);
    if (Row(row).IsDecoration() || cell.Line < 0)
        return LineEnding::None;
    const FileDiff& diff = *m_model->Diff();
    const TextLines& lines = (cell.Side == DiffSide::Left ? diff.Left() : diff.Right())->Lines();
    return static_cast<size_t>(cell.Line) < lines.size() ? lines.EndingOf(static_cast<size_t>(cell.Line)) : LineEnding::None;
}

DiffLineKind DiffPaneRows::EffectiveKind(int row) const
{
    return Row(row).IsCollapsed() ? DiffLineKind::Collapsed : Cell(row).Kind;
}

const QString* DiffPaneRows::MoveNote(int row) const
{
    if (m_notes.empty())
        return nullptr;
    const QString& note = m_notes[static_cast<size_t>(row)];
    // An empty string stands for no note, since the vector has an entry for every row once it
    // exists.
    return note.isEmpty() ? nullptr : &note;
}

const DiffInlineItem* DiffPaneRows::RowItem(int row) const
{
    return m_items.empty() ? nullptr : m_items[static_cast<size_t>(row)];
}

// The item is not owned: marks must be cleared before the items they point to are destroyed.
// Marking a row again replaces its item.
void DiffPaneRows::SetRowItem(int row, const DiffInlineItem* item)
{
    if (m_items.empty())
        m_items.resize(m_cells.size(), nullptr);
    m_items[static_cast<size_t>(row)] = item;
    m_markedRows.push_back(row);
}

void DiffPaneRows::ResizeCardRows(const std::vector<DiffDisplayModel::CardRowsChange>& changes)
{
    // Row numbers are about to shift, so the marks are dropped as a whole instead of being moved.
    m_items.clear();
    m_markedRows.clear();
    // Last first, as the model did; card rows show no text, so the longest row stays.
    for (const DiffDisplayModel::CardRowsChange& change : changes) {
        const int added = change.NewCount - change.Count;
        const size_t end = static_cast<size_t>(change.First + change.Count);
        if (added > 0) {
            // New rows repeat the cell of the card's first row, so the card must already have at
            // least one.
            const ResolvedCell cell = m_cells[static_cast<size_t>(change.First)];
            m_cells.insert(m_cells.begin() + static_cast<std::ptrdiff_t>(end), static_cast<size_t>(added), cell);
            if (!m_notes.empty())
                m_notes.insert(m_notes.begin() + static_cast<std::ptrdiff_t>(end), static_cast<size_t>(added), QString());
        } else if (added < 0) {
            // `added` is negative here: First 5, Count 4 and NewCount 2 give end 9 and erase rows
            // 7 and 8.
            m_cells.erase(m_cells.begin() + static_cast<std::ptrdiff_t>(end) + added, m_cells.begin() + static_cast<std::ptrdiff_t>(end));
            if (!m_notes.empty())
                m_notes.erase(m_notes.begin() + static_cast<std::ptrdiff_t>(end) + added, m_notes.begin() + static_cast<std::ptrdiff_t>(end));
        }
        // Cards further down shift by the difference. For cards at 5 and 20, growing the one at 5
        // from 2 to 4 rows moves the other to 22; going bottom up keeps the First of changes still
        // to come valid.
        for (CardRows& card : m_cards) {
            if (card.First > change.First)
                card.First += added;
            else if (card.First == change.First)
                card.Count = change.NewCount;
        }
    }
}

void DiffPaneRows::ClearRowItems()
{
    // Leaves m_items allocated, so marking again after this needs no new vector.
    for (const int row : m_markedRows)
        m_items[static_cast<size_t>(row)] = nullptr;
    m_markedRows.clear();
}

} // namespace velmor
