// Starting comments in the diff control: on lines, on the file, and the lines' selection.
#include "App/Controls/Diff/DiffView.h"

#include "App/Controls/Diff/DiffPane.h"
#include "App/Controls/Model/DiffComposerItem.h"
#include "App/Controls/Text/IRowSource.h"
#include "App/Controls/Text/RowTextArea.h"

#include <algorithm>

namespace velmor {

bool DiffView::StartComment(DiffSide side, int a, int b)
{
    FlushRebuild();
    if (!CanWrite() || !m_model)
        return false;
    m_pendingComposer = std::make_shared<DiffComposerItem>(DiffComposerItem::NewId, side, std::max(a, b), std::min(a, b));
    Rebuild(true);
    return true;
}

bool DiffView::StartFileComment()
{
    FlushRebuild();
    if (!CanWrite() || !m_model)
        return false;
    m_pendingComposer = std::make_shared<DiffComposerItem>(DiffComposerItem::NewId, DiffSide::Right, -1, -1);
    Rebuild(true);
    return true;
}

void DiffView::SelectLines(DiffPane& pane, DiffSide side, int a, int b)
{
    FlushRebuild();
    if (!m_model)
        return;
    const int first = FindRow(side, std::min(a, b));
    const int last = FindRow(side, std::max(a, b));
    RowTextArea& editor = pane.Editor();
    if (first < 0 || last < 0 || !editor.Source() || last >= editor.RowCount())
        return;
    editor.Select({first, 0}, {last, static_cast<int>(editor.Source()->RowText(last).size())});
}

} // namespace velmor
