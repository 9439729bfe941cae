#pragma once

#include "App/Controls/Model/DiffLineKind.h"
#include "App/Controls/Model/DiffSide.h"
#include "App/Controls/Model/DisplayCell.h"
#include "App/Controls/Model/GutterGeometry.h"
#include "App/Controls/Model/LineFlags.h"
#include "App/Controls/Text/GutterNumbers.h"
#include "App/Controls/Text/ILeftMargin.h"
#include "Diffing/FileDiff.h"

#include <QFont>
#include <QString>

#include <array>
#include <optional>
#include <set>

namespace velmor {

class DiffInlineItem;
class DiffPane;

// What the gutter shows on one row of its pane; the painting and the probe read the same.
struct GutterRowFace
{
    enum class Box { None, Empty, Checked };

    DiffLineKind Kind = DiffLineKind::Filler;
    // Folds and headers show their background and nothing else.
    bool Decoration = false;
    // Per number column: the cell numbered there (line -1: no number).
    std::array<DisplayCell, 2> Numbers;
    // The sign's kind (`Removed`, `Added`, `Moved`), or another kind for none.
    DiffLineKind SignKind = DiffLineKind::Unchanged;
    Box PickBox = Box::None;
    bool SinceReviewBar = false;
    // The item whose marker dot the row shows (null: none, or the add button instead).
    const DiffInlineItem* Marker = nullptr;
    bool AddButton = false;
};

// The gutter of a diff pane, its first left margin: line numbers (old and new in the
// unified layout), a sign column, pick boxes while lines can be staged, a bar on lines new
// since the last review, a dot on rows that carry a review card and an add button under the
// pointer. Dragging over numbers selects lines and opens a comment on them; dragging over
// changed lines in staging mode picks them; a click on the sign of a moved line jumps to
// its other end. Painting costs the same per row whatever the file's size.
class DiffGutterMargin final : public ILeftMargin
{
public:
    static constexpr double BoxSize = 12;
    static constexpr double BoxLeft = 4;
    static constexpr double BarWidth = 3;
    static constexpr double DotLeft = 5;
    static constexpr double DotSize = 6;
    static constexpr double AddLeft = 4;
    static constexpr double AddMaxSize = 16;

    explicit DiffGutterMargin(DiffPane& pane);

    void Measure(const RowTextArea& area) override;
    int MarginWidth() const override { return m_geometry.Width(); }
    void PaintMargin(QPainter& painter, const RowTextArea& area, int firstRow, int lastRow) override;
    bool MarginPress(QMouseEvent* event, QPointF at) override;
    void MarginMove(QMouseEvent* event, QPointF at, bool over) override;
    void MarginRelease(QMouseEvent* event, QPointF at) override;
    void MarginLeft() override;
    void MarginCaptureLost() override;

    const GutterGeometry& Geometry() const { return m_geometry; }

    // The row under the pointer, when an add button may stand there: -1 unless comments can
    // be written and the row shows a line (no fold, header or card row).
    int HoverRow() const;
    // The row shows a right line new since the last review.
    bool HasSinceReviewBar(int row) const;
    // The row at a y of the viewport (clamped to the text view); -1 without rows.
    int RowAt(double y) const;
    struct LineHit
    {
        DiffSide Side = DiffSide::Left;
        int Line = -1;
        DiffLineKind Kind = DiffLineKind::Unchanged;
    };
    // The line of the row at a y: none on folds, headers, card rows and fillers.
    std::optional<LineHit> LineAt(double y) const;
    // What a row shows; the row must exist.
    GutterRowFace Face(int row) const;

    bool IsDragging() const { return m_dragging; }
    bool IsPicking() const { return m_picking; }

private:
    struct Selection
    {
        DiffSide Side = DiffSide::Left;
        int Anchor = 0;
        int Current = 0;
    };

    void SetHoverRow(int row);
    void RefreshSinceReview() const;
    void PaintRow(QPainter& painter, int row, double y, double height);
    void PaintNumber(QPainter& painter, const DisplayCell& cell, double right, double baseline);
    void PaintBox(QPainter& painter, double y, double height, bool checked) const;
    void PaintAddButton(QPainter& painter, double y, double height) const;
    void EndGestures();

    DiffPane& m_pane;
    GutterGeometry m_geometry;
    GutterNumbers m_numbers;
    // Advances of the signs, so that painting lays out no text.
    std::array<double, 3> m_signAdvance{};
    double m_plusAdvance = 0;

    // The since-review lines as flags per right line, made again when the set changes.
    mutable LineFlags m_sinceReview;
    mutable std::shared_ptr<const std::set<int>> m_sinceReviewSource;
    mutable FileDiffPtr m_sinceReviewDiff;

    int m_hoverRow = -1;
    bool m_dragging = false;
    bool m_picking = false;
    std::optional<Selection> m_selection;
    // The diff the drag began on: a new one ends the drag without a composer.
    FileDiffPtr m_dragDiff;
};

} // namespace velmor
