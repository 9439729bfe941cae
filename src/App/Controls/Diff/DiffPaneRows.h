#pragma once

#include "App/Controls/Model/DiffDisplayModel.h"
#include "App/Controls/Model/DiffInlineItem.h"
#include "App/Controls/Text/IRowSource.h"

#include <QHash>

#include <vector>

namespace velmor {

// Where a card's rows are: the first row carrying its id and how many rows do.
struct CardRows
{
    int First = 0;
    int Count = 0;

    bool operator==(const CardRows&) const = default;
};

// What one pane shows of a display model, worked out once per rebuild into vectors by row
// (the resolved cell, the move note, the inline item marked on the row) so that painting
// and the gutter look rows up by index. It is the pane's row source.
class DiffPaneRows final : public IRowSource
{
public:
    // `moves` and `fileIndex` as given to the model; the notes are made for moved lines.
    DiffPaneRows(DiffDisplayModelPtr model, bool rightPane, const std::vector<MovedBlock>* moves, int fileIndex);
    const DiffDisplayModelPtr& Model() const { return m_model; }
    bool RightPane() const { return m_rightPane; }

    int RowCount() const override { return static_cast<int>(m_cells.size()); }
    QString RowText(int row) const override;
    LineEnding RowEnding(int row) const override;
    int LongestRow() const override { return m_longest; }

    const DisplayRow& Row(int row) const { return m_model->Rows()[static_cast<size_t>(row)]; }
    const ResolvedCell& Cell(int row) const { return m_cells[static_cast<size_t>(row)]; }
    // `Collapsed` for a fold, otherwise the kind of the resolved cell.
    DiffLineKind EffectiveKind(int row) const;
    // The note of the first line of a moved block, or null.
    const QString* MoveNote(int row) const;

    // The inline item marked on a row (open threads, drafts, composers and suggestions win
    // over resolved threads), or null.
    const DiffInlineItem* RowItem(int row) const;
    void SetRowItem(int row, const DiffInlineItem* item);
    // Unmarks every row.
    void ClearRowItems();
    // Follows the model's cards resized in place (`DiffDisplayModel::ResizeCardRows`);
    // every row is unmarked.
    void ResizeCardRows(const std::vector<DiffDisplayModel::CardRowsChange>& changes);

    // The rows reserved for each card id.
    const QHash<QString, CardRows>& Cards() const { return m_cards; }

private:
    void CountCardRow(const DisplayRow& display, int row);
    void FindMoveNotes(const std::vector<MovedBlock>& moves, int fileIndex);

    DiffDisplayModelPtr m_model;
    bool m_rightPane;
    std::vector<ResolvedCell> m_cells;
    int m_longest = 0;
    // Empty unless a moved line has a note; then one per row.
    std::vector<QString> m_notes;
    // Empty until an item is marked; then one per row.
    std::vector<const DiffInlineItem*> m_items;
    // The rows marked, so that unmarking touches only those.
    std::vector<int> m_markedRows;
    QHash<QString, CardRows> m_cards;
};

} // namespace velmor
