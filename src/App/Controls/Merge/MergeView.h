#pragma once

#include "App/Merging/MergeDisplayModel.h"
#include "App/Merging/MergeLayout.h"
#include "App/Merging/MergeViewModel.h"
#include "App/Controls/Text/RowLayoutShare.h"

#include <QVariant>
#include <QWidget>

#include <optional>
#include <set>
#include <vector>

class QScrollBar;

namespace velmor {

class MergeEditBox;
class MergePane;
class PaneScrollSync;
class ResourceRegistry;

// The control that shows one three-way merge: read-only panes side by side (ours, result,
// theirs; with the base; or the result alone) whose rows stay aligned to the pixel, each
// line coloured by where it comes from, a row of buttons above every conflict, long
// unchanged stretches folded, all panes scrolling together; or, while the result is
// edited, one free-text editor. It knows nothing of files or git: the merge page binds its
// properties and handles `ResolveRequested`.
class MergeView : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(velmor::ThreeWayMergePtr Merge READ Merge WRITE SetMerge)
    Q_PROPERTY(velmor::ResolutionMap Resolutions READ Resolutions WRITE SetResolutions)
    Q_PROPERTY(velmor::MergeLayout Layout READ Layout WRITE SetLayout)
    Q_PROPERTY(bool CollapseUnchanged READ CollapseUnchanged WRITE SetCollapseUnchanged)
    Q_PROPERTY(bool IsEditing READ IsEditing WRITE SetIsEditing)
    // A string, or null.
    Q_PROPERTY(QVariant EditedText READ EditedTextValue WRITE SetEditedTextValue NOTIFY EditedTextChanged)

public:
    // Unchanged lines kept beside each change while folding.
    static constexpr int FoldContext = 3;
    // `ScrollToConflict` leaves this many rows above a conflict's button row.
    static constexpr int RowsAboveConflict = 3;

    // The registry gives the fonts and colours; it must outlive the control.
    explicit MergeView(const ResourceRegistry& resources, QWidget* parent = nullptr);
    ~MergeView() override;

    const ResourceRegistry& Resources() const { return m_resources; }

    const ThreeWayMergePtr& Merge() const { return m_merge; }
    // Forgets the opened folds, then rebuilds.
    void SetMerge(ThreeWayMergePtr merge);
    // Null reads as no resolutions.
    const ResolutionMap& Resolutions() const { return m_resolutions; }
    void SetResolutions(ResolutionMap resolutions);
    MergeLayout Layout() const { return m_layout; }
    void SetLayout(MergeLayout layout);
    bool CollapseUnchanged() const { return m_collapseUnchanged; }
    void SetCollapseUnchanged(bool collapse);
    // Shows the edit box instead of the panes (no rebuild).
    bool IsEditing() const { return m_isEditing; }
    void SetIsEditing(bool editing);
    const std::optional<QString>& EditedText() const { return m_editedText; }
    // Replaces the edit box's text only when it differs, so that its caret and undo
    // history survive the echo of what was typed.
    void SetEditedText(std::optional<QString> text);

    // Puts the conflict's button row three rows below the top of every pane (the top of
    // the text when it is nearer); false, and nothing moves, without panes or a model or
    // for a chunk that is not a conflict.
    bool ScrollToConflict(int chunk);
    // Opens the fold of a chunk in every pane until `Merge` changes.
    void OpenFold(int chunk);
    const std::set<int>& OpenedFolds() const { return m_openedFolds; }

    // Runs a pending rebuild now.
    void FlushRebuild();
    int RebuildCount() const { return m_rebuildCount; }
    const MergeDisplayModelPtr& Model() const { return m_model; }
    const std::vector<MergePane*>& Panes() const { return m_panes; }
    MergeEditBox& EditBox() const { return *m_editBox; }
    // The first pane takes the keyboard focus (so the page's keys work without a click).
    void FocusFirstPane();
    // The first pane's scroll offset ((0, 0) without panes); setting it scrolls every pane.
    QPoint ScrollOffset() const;
    void SetScrollOffset(QPoint offset);

    // The columns a layout shows, left to right.
    static std::vector<MergeColumn> ColumnsOf(MergeLayout layout);

signals:
    // A conflict's button was clicked.
    void ResolveRequested(int chunk, velmor::ConflictResolution resolution);
    // The user typed in the edit box.
    void EditedTextChanged(const QString& text);

private:
    QVariant EditedTextValue() const { return m_editedText ? QVariant(*m_editedText) : QVariant(); }
    void SetEditedTextValue(const QVariant& text);
    void ScheduleRebuild();
    void Rebuild();
    void ApplyLook();
    void OnEditBoxChanged();

    const ResourceRegistry& m_resources;
    // The pane grid and the shared vertical bar, hidden while the result is edited.
    QWidget* m_panesHost;
    QWidget* m_paneGrid;
    QScrollBar* m_sharedBar;
    PaneScrollSync* m_sync;
    MergeEditBox* m_editBox;
    std::vector<MergePane*> m_panes;
    // Most rows show the same line in every pane: the first pane to paint one lays it out.
    RowLayoutShare m_layoutShare;

    ThreeWayMergePtr m_merge;
    ResolutionMap m_resolutions;
    MergeLayout m_layout = MergeLayout::ThreeWay;
    bool m_collapseUnchanged = true;
    bool m_isEditing = false;
    std::optional<QString> m_editedText;
    std::set<int> m_openedFolds;
    MergeDisplayModelPtr m_model;

    bool m_rebuildPending = false;
    int m_rebuildCount = 0;
    // Set while the control itself replaces the edit box's text.
    bool m_replacingText = false;
};

} // namespace velmor
