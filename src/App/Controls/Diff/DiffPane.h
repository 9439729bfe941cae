#pragma once

#include "App/Controls/Model/DiffSide.h"
#include "App/Controls/Model/ResolvedCell.h"
#include "App/Services/SyntaxSpan.h"
#include "Core/CharRange.h"

#include <QObject>
#include <QPoint>
#include <QPointer>

#include <memory>
#include <optional>
#include <vector>

namespace velmor {

class DiffBackgroundRenderer;
class DiffColorizer;
class DiffGutterMargin;
class DiffPaneRows;
class DiffView;
class HunkActionBar;
class InlineCard;
class RowTextArea;

// One column of the diff control: a read-only text area showing one line per display row,
// with the gutter as its first margin, the diff's backgrounds and colours, and the review
// cards placed as children of its viewport over the rows reserved for them. Side by side
// there is a Left and a Right pane; the unified layout has one Right pane.
class DiffPane : public QObject
{
    Q_OBJECT

public:
    // Cards sit this far inside the text area's left edge and are this much narrower.
    static constexpr int CardInset = 12;
    static constexpr int CardWidthAllowance = 32;
    static constexpr int CardMinWidth = 160;
    // Hunk bars keep this far from the text area's right edge.
    static constexpr int HunkBarMargin = 12;

    DiffPane(DiffSide side, DiffView& view, QWidget* parent);
    ~DiffPane() override;

    DiffSide Side() const { return m_side; }
    DiffView& View() const { return m_view; }
    RowTextArea& Editor() const;
    DiffGutterMargin& Gutter() const { return *m_gutter; }
    // The widget the diff control places in its grid.
    QWidget* Root() const;

    // What this pane shows of the current model; null without one.
    const DiffPaneRows* Rows() const { return m_rows.get(); }
    bool HasRow(int row) const;
    ResolvedCell Resolve(int row) const;

    QPoint ScrollOffset() const;
    void SetScrollOffset(QPoint offset);
    // The width cards get, once the text area has one.
    std::optional<int> CardWidth() const;
    int LineHeight() const;
    // A row's top in document coordinates, when the row is shown.
    std::optional<int> VisualTop(int row) const;

    // Shows new rows (null: nothing) from the top.
    void ShowRows(std::shared_ptr<const DiffPaneRows> rows);
    // Keeps exactly these cards, adopting those not yet here. Cards given up are hidden
    // and unparented, not deleted: the diff control may hand them to the other pane.
    std::vector<InlineCard*> ShowCards(const std::vector<InlineCard*>& cards);
    const std::vector<QPointer<InlineCard>>& Cards() const { return m_cards; }
    // Replaces the hunk action bars (the old ones are deleted), adopting the new ones, and
    // lays out: each sits at the right end of its header row.
    void ShowHunkActions(const std::vector<HunkActionBar*>& bars);
    const std::vector<QPointer<HunkActionBar>>& HunkActions() const { return m_hunkBars; }
    // Places the cards over their rows and the bars on their header rows.
    void LayoutCards();

    // The syntax colours of a row's line; empty for folds, headers and rows without a line.
    const std::vector<SyntaxSpan>& SyntaxSpans(int row) const;

    struct Highlights
    {
        DiffSide Side = DiffSide::Left;
        const std::vector<CharRange>* Ranges = nullptr;
    };
    // The changed character ranges of a removed or added row's line, and the side they
    // belong to; no ranges for other rows.
    Highlights IntraLineHighlights(int row) const;
    const QString* MoveNote(int row) const;

    void Redraw();
    // New colours for lines first… of a side: laid out again when next painted, and
    // repainted now when a row on screen shows one of them.
    void RedrawLines(DiffSide side, int first, int count);

private:
    void OnCardRowsChanged();

    DiffSide m_side;
    DiffView& m_view;
    // Owned here; a pointer that clears itself in case the parent goes first.
    QPointer<RowTextArea> m_editor;
    std::unique_ptr<DiffGutterMargin> m_gutter;
    std::unique_ptr<DiffBackgroundRenderer> m_renderer;
    std::unique_ptr<DiffColorizer> m_colorizer;
    std::shared_ptr<const DiffPaneRows> m_rows;
    std::vector<QPointer<InlineCard>> m_cards;
    std::vector<QPointer<HunkActionBar>> m_hunkBars;
};

} // namespace velmor
