#pragma once

#include "App/Controls/Cards/SuggestionCardActions.h"
#include "App/Controls/Cards/ThreadCardActions.h"
#include "App/Controls/Diff/DiffHeaderInfo.h"
#include "App/Controls/Diff/DiffPalette.h"
#include "App/Controls/Diff/DisplayModelInputs.h"
#include "App/Controls/Diff/InlineCard.h"
#include "App/Controls/Diff/InlineCardState.h"
#include "App/Controls/Diff/MoveTargetRequestedEventArgs.h"
#include "App/Controls/Model/DiffBoundValues.h"
#include "App/Controls/Model/DiffDisplayModel.h"
#include "App/Controls/Model/DiffInlineItem.h"
#include "App/Controls/Model/DiffStagingMode.h"
#include "App/Controls/Model/StagingPicks.h"
#include "App/Controls/Model/StagingAction.h"
#include "App/Controls/Text/RowLayoutShare.h"
#include "App/Services/SyntaxHighlighting.h"
#include "App/Settings/DiffLayout.h"
#include "Diffing/LineSelection.h"
#include "Foundation/TimeProvider.h"

#include <QCoroTask>
#include <QFuture>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>
#include <memory>
#include <set>
#include <stop_token>
#include <vector>

class QScrollBar;

namespace velmor {

struct LinePlace;
class DiffCards;
class DiffDraftItem;
class DiffFileHeader;
class DiffLineRanges;
class DiffMinimap;
class DiffPane;
class DiffPaneRows;
class DiffStagingBar;
class HunkActionBar;
class IDiffCommentHost;
class OverviewRuler;
class PaneScrollSync;
class ResourceRegistry;
class RowTextArea;
class DiffThread;
class SuggestionItem;

// The control that shows one file's comparison: a file header and a staging bar on top, a
// pane per side (one in the unified layout) over the diff's display rows, scrolling
// together, with review cards between the lines, and a minimap and overview ruler at the
// right. Property changes arrive in bursts and are coalesced into one rebuild; painting
// touches only the rows on screen.
class DiffView : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(velmor::FileDiffPtr Diff READ Diff WRITE SetDiff)
    Q_PROPERTY(QString FilePath READ FilePath WRITE SetFilePath)
    Q_PROPERTY(velmor::DiffLayout Layout READ Layout WRITE SetLayout)
    Q_PROPERTY(bool CollapseUnchanged READ CollapseUnchanged WRITE SetCollapseUnchanged)
    Q_PROPERTY(bool ShowMinimap READ ShowMinimap WRITE SetShowMinimap)
    Q_PROPERTY(bool ShowWhitespace READ ShowWhitespace WRITE SetShowWhitespace)
    Q_PROPERTY(velmor::MovedBlockListPtr Moves READ Moves WRITE SetMoves)
    Q_PROPERTY(int FileIndex READ FileIndex WRITE SetFileIndex)
    Q_PROPERTY(velmor::DiffInlineItemListPtr InlineItems READ InlineItems WRITE SetInlineItems)
    Q_PROPERTY(velmor::LineSetPtr SinceReviewLines READ SinceReviewLines WRITE SetSinceReviewLines)
    Q_PROPERTY(bool CanMarkViewed READ CanMarkViewed WRITE SetCanMarkViewed)
    Q_PROPERTY(QWidget* HeaderContent READ HeaderContent WRITE SetHeaderContent)
    Q_PROPERTY(bool IsViewed READ IsViewed WRITE SetIsViewed NOTIFY IsViewedChanged)
    Q_PROPERTY(bool CanComment READ CanComment WRITE SetCanComment)
    Q_PROPERTY(int OutdatedThreadCount READ OutdatedThreadCount WRITE SetOutdatedThreadCount)
    Q_PROPERTY(velmor::DiffStagingMode StagingMode READ StagingMode WRITE SetStagingMode)
    Q_PROPERTY(int RebuildCount READ RebuildCount)

public:
    // Folding (or staging) keeps this many unchanged lines around each change.
    static constexpr int FoldContext = 3;
    // Card relayouts in a row before the control stops following them (card rows can
    // oscillate as a scroll bar comes and goes).
    static constexpr int MaxRelayoutsInBurst = 3;

    // The registry gives the palette, the fonts and the editor colours; it must outlive
    // the control.
    explicit DiffView(const ResourceRegistry& resources, QWidget* parent = nullptr);
    ~DiffView() override;

    const FileDiffPtr& Diff() const { return m_diff; }
    void SetDiff(FileDiffPtr diff);
    QString FilePath() const { return m_filePath.value_or(QString()); }
    const std::optional<QString>& FilePathOrNone() const { return m_filePath; }
    void SetFilePath(const QString& path);
    void SetFilePath(std::optional<QString> path);
    DiffLayout Layout() const { return m_layout; }
    void SetLayout(DiffLayout layout);
    bool CollapseUnchanged() const { return m_collapseUnchanged; }
    void SetCollapseUnchanged(bool collapse);
    bool ShowMinimap() const { return m_showMinimap; }
    void SetShowMinimap(bool show);
    bool ShowWhitespace() const { return m_showWhitespace; }
    void SetShowWhitespace(bool show);
    const MovedBlockListPtr& Moves() const { return m_moves; }
    void SetMoves(MovedBlockListPtr moves);
    int FileIndex() const { return m_fileIndex; }
    void SetFileIndex(int index);
    const DiffInlineItemListPtr& InlineItems() const { return m_inlineItems; }
    void SetInlineItems(DiffInlineItemListPtr items);
    const LineSetPtr& SinceReviewLines() const { return m_sinceReviewLines; }
    void SetSinceReviewLines(LineSetPtr lines);
    bool CanMarkViewed() const { return m_canMarkViewed; }
    void SetCanMarkViewed(bool can);
    QWidget* HeaderContent() const { return m_headerContent; }
    void SetHeaderContent(QWidget* content);
    bool IsViewed() const { return m_isViewed; }
    void SetIsViewed(bool viewed);
    bool CanComment() const { return m_canComment; }
    void SetCanComment(bool can);
    int OutdatedThreadCount() const { return m_outdatedThreadCount; }
    void SetOutdatedThreadCount(int count);
    DiffStagingMode StagingMode() const { return m_stagingMode; }
    void SetStagingMode(DiffStagingMode mode);

    // Rebuilds the rows, panes and cards now; keeps the scroll position when asked.
    void Rebuild(bool keepScrollPosition);
    // Runs the pending rebuild, if any, so that what follows reads current rows.
    void FlushRebuild();
    // How many times the panes were rebuilt.
    int RebuildCount() const { return m_rebuildCount; }
    bool IsRebuilding() const { return m_rebuilding; }

    // The first pane's scroll offset ((0, 0) without panes); setting it scrolls every pane.
    QPoint ScrollOffset();
    void SetScrollOffset(QPoint offset);

    IDiffCommentHost* CommentHost() const { return m_commentHost; }
    void SetCommentHost(IDiffCommentHost* host) { m_commentHost = host; }
    // Comments are allowed and a host can take them.
    bool CanWrite() const { return m_canComment && m_commentHost; }
    // Replaces the control's own review cards (tests show cards of their own).
    void SetCardSource(CardSource source) { m_cardSource = std::move(source); }
    const ResourceRegistry& Resources() const { return m_resources; }
    // Where thread cards read "now" for the ages of comments (once, when a card is made);
    // the system clock unless set. Null goes back to the system clock.
    const TimeProvider& Time() const { return *m_time; }
    void SetTimeProvider(const TimeProvider* time);

    // The review cards of the items (kept from the last rebuild while item and state stay
    // equal), the card of one item, its state, its editing key, its anchored text and the
    // actions its card gets; see `DiffCards`.
    std::vector<InlineCard*> CardsFor(const FileDiffPtr& diff, const DiffInlineItemList& items);
    InlineCard* CreateCard(const DiffInlineItemPtr& item, const InlineCardState& state);
    InlineCardState StateFor(const FileDiffPtr& diff, const DiffInlineItem& item) const;
    std::optional<QString> EditingIn(const DiffInlineItem& item) const;
    static std::optional<QString> AnchoredText(const FileDiffPtr& diff, const DiffInlineItem& item);
    ThreadCardActions ActionsFor(const DiffThread& item, const InlineCardState& state) const;
    ThreadCardActions ActionsFor(const DiffDraftItem& item, const InlineCardState& state) const;
    SuggestionCardActions ActionsFor(const SuggestionItem& item, const InlineCardState& state) const;
    const DiffCards& Cards() const { return *m_cards; }
    // Forgets the kept cards, so that the next rebuild makes every card anew (a new host
    // gives new composers).
    void ClearCardCache();

    // Folds or unfolds an item's card; the toggle lasts as long as the control.
    void ToggleThread(const QString& id);
    const QSet<QString>& ToggledCards() const { return m_toggledCards; }
    // The key of the comment, draft or suggestion edited in place, if any; a new `Diff`
    // ends the editing.
    const std::optional<QString>& EditingId() const { return m_editingId; }
    // Edits that comment, draft or suggestion in its card.
    void StartEditing(const QString& key);
    void StopEditing();
    // Closes the new-comment composer.
    void CloseDraft();

    // The pane that shows an item: the right one side by side for right items, else the first.
    DiffPane* PaneFor(const DiffInlineItem& item) const;
    // A card changed the rows it needs: one rebuild follows, at low priority.
    void RequestCardRelayout();
    // The family of move-note chips.
    const QString& UiFontFamily() const { return m_uiFontFamily; }

    // Scrolls the first pane (the others follow) so that the next (or previous) hunk start
    // from the view's reference row lands 3 rows below the top; false when there is none.
    bool GoToChange(bool next);
    // Scrolls to a line of a side, unfolding only the fold that hides it; false when no
    // row shows the line.
    bool RevealLine(DiffSide side, int line);
    // Centres a row vertically; rows outside the model are ignored.
    void ScrollToRow(int row);
    // The row of the last change jump while it is remembered.
    std::optional<int> LastTargetRow() const { return m_lastTargetRow; }
    // Raises `MoveTargetRequested` for the other end of the moved block holding that line;
    // true when a block holds it, even when nobody listens.
    bool RequestMoveTarget(DiffSide side, int line);
    // Selects in a pane the text of the rows that show lines a..b of a side.
    void SelectLines(DiffPane& pane, DiffSide side, int a, int b);
    // A new file-level comment: false unless comments can be written and a model exists.
    bool StartFileComment();
    // A new comment on the lines the focused pane's selection covers (a selection ending
    // at the start of a line leaves that line out), or on its caret line; the lines are
    // those of one side. False unless comments can be written and a line is found.
    bool StartComment();

    // Raises `StagingRequested` with the picked lines, or the current hunk's when none are
    // picked; false (raising nothing) when the action does not fit the staging mode, or
    // there is no model or no line to act on.
    bool RequestStaging(StagingAction action);
    // The picked lines, split by side.
    LineSelection StagingSelection() const;
    // The lines of the hunk the focused pane's caret is in, or that the top of the view
    // shows; none without panes, a model or hunk headers.
    std::optional<LineSelection> CurrentHunk() const;
    // The lines under a hunk header row (empty without a model or for another row).
    LineSelection HunkLines(int headerRow) const;
    // New bars for every hunk header with changed lines, empty without staging or a model;
    // unparented, for the last pane.
    std::vector<HunkActionBar*> HunkBars();

    // The first row that is not a fold showing that line of that side; -1 when none.
    int FindRow(DiffSide side, int line) const;
    // The fold that hides that line of that side, or -1.
    int FindCollapsedRow(DiffSide side, int line) const;

    const DiffDisplayModelPtr& Model() const { return m_model; }
    const std::vector<DiffPane*>& Panes() const { return m_panes; }
    const DiffPalette& Palette() const { return *m_palette; }
    const DiffLineRanges* LineRanges() const { return m_lineRanges.get(); }
    const QHash<QString, DiffInlineItemPtr>& ItemsById() const { return m_itemsById; }
    // The lines picked for staging, by side and line.
    const PickedLineSet& PickedLines() const { return m_picks.Picked(); }
    // Whether a line is picked, in constant time (the gutter asks for every painted row).
    bool IsPicked(DiffSide side, int line) const { return m_picks.IsPicked(side, line); }
    // The changed line a pane shows on a row, which a pick box can take; none otherwise.
    std::optional<PickedLine> PickableLine(const DiffPane& pane, int row) const;
    // A press on a pick box: toggles its line and starts a drag (Shift: extends from the
    // last anchor and adds). Nothing without staging or on a row that is not pickable.
    void StartPicking(const DiffPane& pane, int row, bool extend);
    // The pick drag reached a row: every pickable row between it and the anchor follows.
    void PickTo(const DiffPane& pane, int row);
    // Forgets the picks and the drag; done on a new diff or staging mode.
    void ClearStagingSelection();
    // A new comment on lines a..b of a side (either order); false unless comments can be
    // written and there are rows. The composer replaces any other new one.
    bool StartComment(DiffSide side, int a, int b);
    // The new-comment composer waiting to be shown, or null.
    const DiffInlineItemPtr& PendingComposer() const { return m_pendingComposer; }
    const std::set<int>& ExpandedGaps() const { return m_expandedGaps; }

    const SyntaxHighlighting& LeftSyntax() const { return m_syntax[0]; }
    const SyntaxHighlighting& RightSyntax() const { return m_syntax[1]; }
    // Shows these highlightings (a colouring run held by a gate hands in its result here);
    // only the rows painted are laid out again.
    void SetSyntax(SyntaxHighlighting left, SyntaxHighlighting right);
    // Shows the colours of lines firstLine… of a side, a block of a colouring run that
    // goes on; the rows on screen repaint when they show any of them.
    void ApplySyntaxBlock(DiffSide side, int firstLine, std::vector<SyntaxSpanList> lines);
    // A colouring run is under way.
    bool IsColouring() const { return m_colouring != nullptr; }
    // Colouring runs that ended: applied, dropped, cancelled or failed.
    int ColouringRunsEnded() const { return m_colouringRunsEnded; }
    // Asked by each colouring run after its work on the pool; the run applies or drops its
    // result when the future finishes (tests and the probe hold runs with it).
    using ColouringGate = std::function<QFuture<void>()>;
    void SetColouringGate(ColouringGate gate) { m_colouringGate = std::move(gate); }

    DiffFileHeader& Header() const { return *m_header; }
    DiffStagingBar& StagingBar() const { return *m_stagingBar; }
    DiffMinimap& Minimap() const { return *m_minimap; }
    OverviewRuler& Ruler() const { return *m_ruler; }
    QScrollBar& ScrollBar() const { return *m_sharedBar; }

signals:
    void StagingRequested(velmor::LineSelection selection, velmor::StagingAction action);
    void MoveTargetRequested(const velmor::MoveTargetRequestedEventArgs& args);
    void IsViewedChanged(bool viewed);
    // The picked lines changed (the gutters have been asked to repaint).
    void StagingSelectionChanged();

protected:
    bool event(QEvent* event) override;
    // F7 and Shift+F7 go to the next and previous change; without one the key goes on to
    // the window.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ScheduleRebuild(bool keepScrollPosition);
    void RebuildNow(bool keepScrollPosition);
    void RebuildPanes();
    void EnsurePanes(int count);
    std::vector<InlineCard*> ShowCards(const DiffInlineItemList& items);
    std::vector<ThreadRowRequest> RowRequests(const std::vector<InlineCard*>& cards) const;
    void RestoreSelection(RowTextArea& editor, const std::optional<LinePlace>& anchor, const std::optional<LinePlace>& caret) const;
    // Moves the row of each line below a resized card with it.
    void MoveRowsOfLines(const std::vector<DiffDisplayModel::CardRowsChange>& changes);
    // Marks the rows with the items anchored there; false when they hold those items already.
    bool MarkRowItems(const DiffInlineItemList& items);
    bool ExpandGapAt(int row);
    // Scrolls the first pane vertically to a document y, keeping the horizontal offset.
    void ScrollFirstPaneTo(int y);
    void UpdateHeader();
    DiffHeaderInfo HeaderInfo() const;
    void ResolveLook();
    void ApplyLookToPane(DiffPane& pane) const;
    void RedrawPanes();
    void OnStagingSelectionChanged();
    // Cancels the running colouring and colours `Diff` anew in the background.
    void StartTokenizing();
    void StopTokenizing();
    static QCoro::Task<> ColourAsync(QPointer<DiffView> self, FileDiffPtr diff, QString path, bool dark, std::shared_ptr<std::stop_source> stop,
                                     ColouringGate gate);

    const ResourceRegistry& m_resources;

    FileDiffPtr m_diff;
    std::optional<QString> m_filePath;
    DiffLayout m_layout = DiffLayout::SideBySide;
    bool m_collapseUnchanged = false;
    bool m_showMinimap = true;
    bool m_showWhitespace = false;
    MovedBlockListPtr m_moves;
    int m_fileIndex = 0;
    DiffInlineItemListPtr m_inlineItems;
    LineSetPtr m_sinceReviewLines;
    bool m_canMarkViewed = false;
    QPointer<QWidget> m_headerContent;
    bool m_isViewed = false;
    bool m_canComment = false;
    int m_outdatedThreadCount = 0;
    DiffStagingMode m_stagingMode = DiffStagingMode::None;

    DiffFileHeader* m_header;
    DiffStagingBar* m_stagingBar;
    DiffMinimap* m_minimap;
    OverviewRuler* m_ruler;
    QWidget* m_paneGrid;
    // The one vertical bar of all panes, between them and the minimap.
    QScrollBar* m_sharedBar;
    PaneScrollSync* m_scrollSync;
    // Row layouts the panes share (unchanged rows are the same on both sides).
    RowLayoutShare m_layoutShare;

    DiffDisplayModelPtr m_model;
    // What `m_model` was built from; none without a model.
    std::optional<DisplayModelInputs> m_modelInputs;
    // The rows each pane shows, in pane order; empty without a model.
    std::vector<std::shared_ptr<DiffPaneRows>> m_paneRows;
    // The items the rows were last marked with (held, so that no other item can take the
    // place of one of them).
    DiffInlineItemList m_markedItems;
    std::vector<DiffPane*> m_panes;
    DiffPalettePtr m_palette;
    QString m_uiFontFamily;
    std::unique_ptr<DiffLineRanges> m_lineRanges;
    IDiffCommentHost* m_commentHost = nullptr;
    const TimeProvider* m_time = &TimeProvider::System();
    std::unique_ptr<DiffCards> m_cards;
    CardSource m_cardSource;
    std::set<int> m_expandedGaps;
    QSet<QString> m_toggledCards;
    std::optional<QString> m_editingId;
    DiffInlineItemPtr m_pendingComposer;
    QHash<QString, DiffInlineItemPtr> m_itemsById;
    StagingPicks m_picks;
    std::array<SyntaxHighlighting, 2> m_syntax;
    // The lines of `m_syntax` that a running colouring fills block by block (null until
    // its first block of that side).
    std::array<std::shared_ptr<std::vector<SyntaxSpanList>>, 2> m_colourBuffers;
    // The stop source of the colouring run under way, if any.
    std::shared_ptr<std::stop_source> m_colouring;
    bool m_colouringDark = false;
    // A detach stopped the last run: showing the control again colours anew.
    bool m_colouringCutByDetach = false;
    int m_colouringRunsEnded = 0;
    ColouringGate m_colouringGate;
    std::optional<int> m_lastTargetRow;
    // Per side, the row of each line (folds left out), made on first use after a rebuild.
    mutable std::array<std::vector<int>, 2> m_rowOfLine;
    std::optional<QString> m_lastFilePath;
    // Cards of panes dropped by a layout switch, until the new panes take them.
    std::vector<InlineCard*> m_strayCards;

    bool m_rebuildPending = false;
    bool m_pendingKeepsScroll = true;
    bool m_rebuilding = false;
    bool m_relayoutPending = false;
    int m_relayoutsInBurst = 0;
    bool m_attached = false;
    int m_rebuildCount = 0;
};

} // namespace velmor
