/*
 * Turns a merge, its resolutions and the view options into a row of aligned panes, with an edit
 * box that can take their place. Setters only store their value and queue one rebuild; `Rebuild`
 * makes a single display model, replaces the panes when the columns differ, and shows the model in
 * each. Methods that depend on current rows, such as `ScrollToConflict`, first call
 * `FlushRebuild`. Fonts and colours are applied separately by `ApplyLook`, both for new panes and
 * when the resources change.
 */
#include "App/Controls/Merge/MergeView.h"

#include "App/Controls/Merge/MergeEditBox.h"
#include "App/Controls/Merge/MergePane.h"
#include "App/Controls/Merge/MergePaneDrawing.h"
#include "App/Controls/Text/PaneScrollSync.h"
#include "App/Controls/Text/RowTextArea.h"
#include "App/Themes/ResourceKeys.h"
#include "App/Themes/ResourceRegistry.h"
#include "Foundation/VelmorException.h"

#include <QApplication>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QScopeGuard>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace velmor {

MergeView::MergeView(const ResourceRegistry& resources, QWidget* parent)
    : QWidget(parent)
    , m_resources(resources)
    , m_panesHost(new QWidget(this))
    , m_paneGrid(new QWidget(m_panesHost))
    , m_sharedBar(new QScrollBar(Qt::Vertical, m_panesHost))
    , m_sync(new PaneScrollSync(*m_sharedBar, this))
    , m_editBox(new MergeEditBox(this))
{
    setObjectName(QStringLiteral("MergeView"));
    m_paneGrid->setObjectName(QStringLiteral("MergePaneGrid"));
    m_sharedBar->setObjectName(QStringLiteral("MergeScrollBar"));
    auto* content = new QVBoxLayout(this);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);
    auto* panes = new QHBoxLayout(m_panesHost);
    panes->setContentsMargins(0, 0, 0, 0);
    panes->setSpacing(0);
    panes->addWidget(m_paneGrid, 1);
    panes->addWidget(m_sharedBar);
    content->addWidget(m_panesHost, 1);
    content->addWidget(m_editBox, 1);
    // `Rebuild` casts this layout back to `QHBoxLayout` to set stretch factors, so the type has to
    // stay the same in both places.
    auto* grid = new QHBoxLayout(m_paneGrid);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    m_editBox->hide();

    connect(m_editBox, &QPlainTextEdit::textChanged, this, &MergeView::OnEditBoxChanged);
    // The buttons must be dropped before `ApplyLook`, which calls `LayoutButtons` on each pane and
    // so makes those in view again in the new colour.
    connect(&m_resources, &ResourceRegistry::Changed, this, [this] {
        // The counters' colour is set when their buttons are made.
        for (MergePane* pane : m_panes)
            pane->DropButtons();
        ApplyLook();
    });
    // There are no panes yet, so this only styles the edit box; the first rebuild applies the look
    // to the panes it makes.
    ApplyLook();
}

// Deleting the panes here, in the destructor's body, also means that `m_layoutShare`, whose
// address their editors hold, still exists while they go.
MergeView::~MergeView()
{
    // The panes' widgets paint through their renderers: the panes take them down first.
    for (MergePane* pane : m_panes)
        delete pane;
}

// Setting the merge already held changes nothing and keeps the opened folds. For a new one they
// are cleared, because they are chunk numbers of the old merge.
void MergeView::SetMerge(ThreeWayMergePtr merge)
{
    if (m_merge == merge)
        return;
    m_merge = std::move(merge);
    m_openedFolds.clear();
    ScheduleRebuild();
}

void MergeView::SetResolutions(ResolutionMap resolutions)
{
    if (m_resolutions == resolutions)
        return;
    m_resolutions = std::move(resolutions);
    ScheduleRebuild();
}

void MergeView::SetLayout(MergeLayout layout)
{
    if (m_layout == layout)
        return;
    m_layout = layout;
    ScheduleRebuild();
}

void MergeView::SetCollapseUnchanged(bool collapse)
{
    if (m_collapseUnchanged == collapse)
        return;
    m_collapseUnchanged = collapse;
    ScheduleRebuild();
}

// Only switches visibility: the panes and their scroll offsets stay, and a pending rebuild still
// runs while they are hidden.
void MergeView::SetIsEditing(bool editing)
{
    m_isEditing = editing;
    m_panesHost->setVisible(!editing);
    m_editBox->setVisible(editing);
}

void MergeView::SetEditedTextValue(const QVariant& text)
{
    SetEditedText(text.isNull() ? std::nullopt : std::optional(text.toString()));
}

// The value is stored even when the box already shows it, since a null and an empty text look the
// same there.
void MergeView::SetEditedText(std::optional<QString> text)
{
    const bool same = text && *text == m_editBox->toPlainText();
    m_editedText = std::move(text);
    if (same)
        return;
    // `setPlainText` emits `textChanged` before it returns. Without the flag, `OnEditBoxChanged`
    // would report the replacement as typing and turn a null text into an empty one. The guard
    // resets the flag on every way out.
    m_replacingText = true;
    const auto clear = qScopeGuard([this] { m_replacingText = false; });
    m_editBox->setPlainText(m_editedText.value_or(QString()));
}

// The text is stored before the signal is emitted, so a listener reading `EditedText` already gets
// the new value.
void MergeView::OnEditBoxChanged()
{
    if (m_replacingText)
        return;
    m_editedText = m_editBox->toPlainText();
    emit EditedTextChanged(*m_editedText);
}

std::vector<MergeColumn> MergeView::ColumnsOf(MergeLayout layout)
{
    switch (layout) {
    case MergeLayout::ThreeWay: return {MergeColumn::Ours, MergeColumn::Result, MergeColumn::Theirs};
    case MergeLayout::WithBase: return {MergeColumn::Ours, MergeColumn::Base, MergeColumn::Result, MergeColumn::Theirs};
    case MergeLayout::ResultOnly: break;
    }
    return {MergeColumn::Result};
}

// The rebuild is flushed first, as the row is looked up in the model and must match what the panes
// show.
bool MergeView::ScrollToConflict(int chunk)
{
    FlushRebuild();
    if (!m_model || m_panes.empty())
        return false;
    const auto found = m_model->ConflictRows().find(chunk);
    if (found == m_model->ConflictRows().end())
        return false;
    // A conflict at row 10 puts row 7 at the top; one at row 2 would give -1 and is held at row 0.
    const int topRow = std::max(found->second - RowsAboveConflict, 0);
    m_panes.front()->SetScrollOffset(QPoint(0, m_panes.front()->Editor().VisualTop(topRow)));
    return true;
}

// Rebuilds before returning, so the fold is open as soon as it is pressed. Changes from setters
// still waiting are taken along, and their queued call then finds nothing to do.
void MergeView::OpenFold(int chunk)
{
    m_openedFolds.insert(chunk);
    m_rebuildPending = true;
    FlushRebuild();
}

// Several setters called in a row lead to one rebuild, once control returns to the event loop.
// This also matters for the conflict buttons: calling `SetResolutions` from a `ResolveRequested`
// handler does not delete the button whose click is still being handled.
void MergeView::ScheduleRebuild()
{
    if (m_rebuildPending)
        return;
    m_rebuildPending = true;
    QMetaObject::invokeMethod(this, &MergeView::FlushRebuild, Qt::QueuedConnection);
}

void MergeView::FlushRebuild()
{
    if (!m_rebuildPending)
        return;
    // Cleared before rebuilding, so that a change made during the rebuild can schedule another
    // one.
    m_rebuildPending = false;
    Rebuild();
}

// Brings the panes in line with the properties. Panes are kept while the columns stay the same,
// which lets them keep their button rows when a resolution or a fold changes.
void MergeView::Rebuild()
{
    ++m_rebuildCount;
    // Read now because the panes may be deleted below, and `Show` starts from the top. Empty on
    // the first rebuild, when there is nothing to restore.
    const std::optional<QPoint> remembered = m_panes.empty() ? std::nullopt : std::optional(m_panes.front()->ScrollOffset());
    static const ConflictResolutions none;
    m_model = m_merge ? MergeDisplayModel::Create(*m_merge, m_resolutions ? *m_resolutions : none,
                                                  m_collapseUnchanged ? std::optional(FoldContext) : std::nullopt, m_openedFolds)
                      : nullptr;

    const std::vector<MergeColumn> columns = ColumnsOf(m_layout);
    // Compares the lengths as well as the order, so going from three columns to four counts as a
    // difference.
    const bool same = std::equal(columns.begin(), columns.end(), m_panes.begin(), m_panes.end(),
                                 [](MergeColumn column, const MergePane* pane) { return pane->Column() == column; });
    if (!same) {
        // Keys keep working through a layout switch: the new first pane takes the focus.
        const bool hadFocus = m_paneGrid->isAncestorOf(QApplication::focusWidget());
        for (MergePane* pane : m_panes)
            delete pane;
        m_panes.clear();
        std::vector<RowTextArea*> editors;
        for (MergeColumn column : columns) {
            auto* pane = new MergePane(*this, column, m_paneGrid);
            pane->Editor().SetLayoutShare(&m_layoutShare);
            m_paneGrid->layout()->addWidget(pane->Root());
            static_cast<QHBoxLayout*>(m_paneGrid->layout())->setStretchFactor(pane->Root(), 1);
            m_panes.push_back(pane);
            editors.push_back(&pane->Editor());
        }
        // New editors need their font and colours here; the `Changed` signal only reaches panes
        // that exist when it is emitted. They have no model yet, so no buttons are made at this
        // point.
        ApplyLook();
        m_sync->SetPanes(editors);
        if (hadFocus)
            m_panes.front()->Editor().setFocus(Qt::OtherFocusReason);
    }
    for (MergePane* pane : m_panes)
        pane->Show(m_model);
    if (remembered)
        m_sync->ScrollTo(*remembered);
}

// Safe to repeat: it sets values and rebuilds nothing. A brush the resources lack falls back to
// the widget's own palette, or to grey for the edit box's line numbers.
void MergeView::ApplyLook()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    try {
        font = m_resources.FontFor(ResourceKeys::CodeFontFamily, ResourceKeys::CodeFontSize);
    } catch (const VelmorException&) {
        // A look without a code font keeps the system's fixed font.
    }
    const QBrush* background = m_resources.TryBrush(ResourceKeys::EditorBackground);
    const QBrush* text = m_resources.TryBrush(ResourceKeys::TextPrimaryBrush);
    const QBrush* accent = m_resources.TryBrush(ResourceKeys::AccentBrush);
    QColor selection = accent ? accent->color() : palette().highlight().color();
    // 0x60 is 96 of 255, which makes the selection about 38% opaque.
    selection.setAlpha(0x60);
    for (MergePane* pane : m_panes) {
        RowTextArea& editor = pane->Editor();
        if (font != editor.TextFont())
            editor.SetTextFont(font);
        editor.SetColors(background ? *background : editor.palette().base(), text ? text->color() : editor.palette().text().color(),
                         selection);
        // Repaints the separator, whose brush the border looks up while painting.
        pane->Root()->update();
        // The height of the buttons follows the line height, which a new font may have changed.
        pane->LayoutButtons();
    }
    m_editBox->setFont(font);
    QPalette boxPalette = m_editBox->palette();
    if (background)
        boxPalette.setBrush(QPalette::Base, *background);
    if (text)
        boxPalette.setBrush(QPalette::Text, *text);
    m_editBox->setPalette(boxPalette);
    const QBrush* numbers = m_resources.TryBrush(ResourceKeys::DiffGutterForeground);
    m_editBox->SetNumberColor(numbers ? numbers->color() : QColor::fromRgba(MissingMarkerRgba));
}

void MergeView::FocusFirstPane()
{
    // Before the first rebuild there are no panes to take the focus.
    FlushRebuild();
    if (!m_panes.empty())
        m_panes.front()->Editor().setFocus(Qt::OtherFocusReason);
}

QPoint MergeView::ScrollOffset() const
{
    return m_panes.empty() ? QPoint() : m_panes.front()->ScrollOffset();
}

void MergeView::SetScrollOffset(QPoint offset)
{
    // Rebuilding first means the offset applies to the new rows; a rebuild still waiting could
    // otherwise change them afterwards.
    FlushRebuild();
    m_sync->ScrollTo(offset);
}

} // namespace velmor
