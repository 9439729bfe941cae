#pragma once

#include "App/Controls/Text/IRowSource.h"
#include "App/Merging/MergeColumn.h"
#include "App/Merging/MergeDisplayModel.h"
#include "Diffing/ConflictResolution.h"

#include <QColor>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QStringView>

#include <map>
#include <memory>
#include <vector>

class QMouseEvent;
class QPushButton;
class QWidget;

namespace velmor {

class MergeView;
class RowTextArea;

// One column of the merge control: a read-only text area over the display model's rows
// (row i is the pane's line i + 1), the 60-pixel gutter as its first margin, the row bands
// painted under the text, and a row of buttons above every conflict, placed on the
// conflict's action row as children of the text area's viewport and moved as it scrolls.
// A press on a fold row opens that fold in every pane.
class MergePane final : public QObject, public IRowSource
{
    Q_OBJECT

public:
    class Renderer;
    class Gutter;

    // What the gutter draws for a row: a glyph (none when empty) in the brush of a key.
    struct MarkerFace
    {
        QString Glyph;
        QStringView BrushKey;
    };

    // Button rows sit this far right of the text's left edge and one pixel below the row's
    // top; their height is the row height less 2, but at least `MinButtonHeight`.
    static constexpr int ButtonInset = 8;
    static constexpr int MinButtonHeight = 14;
    static constexpr int ButtonSpacing = 6;
    static constexpr int ButtonFontPixels = 11;
    static constexpr int ButtonPadding = 8;
    // The counter text of the result pane keeps this much room before the first button.
    static constexpr int CounterMargin = 8;

    MergePane(MergeView& owner, MergeColumn column, QWidget* parent);
    ~MergePane() override;

    MergeView& Owner() const { return m_owner; }
    MergeColumn Column() const { return m_column; }
    RowTextArea& Editor() const;
    // The widget the control places in its grid: the text area inside a border that draws
    // a 1-pixel separator on its right.
    QWidget* Root() const { return m_border; }
    const MergeDisplayModelPtr& Model() const { return m_model; }

    // Shows a model's rows (null: nothing) from the top, with a button row per conflict.
    void Show(MergeDisplayModelPtr model);
    // The text of a row in this pane's column.
    QString Text(int row) const;
    // The buttons of a conflict in this column (the base column has none); unparented.
    QWidget* ButtonsFor(int chunk, const MergeDisplayModel& model);
    // Places the button rows of the conflicts in view on their action rows, making those
    // not made yet; the others are hidden.
    void LayoutButtons();
    // The button rows made so far (those that came into view), in the order of their
    // conflicts.
    std::vector<QWidget*> ButtonRows() const;
    // Forgets the button rows (a new look); they are made again as they come into view.
    void DropButtons();
    // The key of a row's band, or none (empty).
    QStringView Background(int row) const;
    MarkerFace Marker(int row) const;
    // A brush from the owner's resources for the current variant, or null.
    const QBrush* TryBrush(QStringView key) const;

    QPoint ScrollOffset() const;
    void SetScrollOffset(QPoint offset);

    // IRowSource
    int RowCount() const override;
    QString RowText(int row) const override { return Text(row); }
    int LongestRow() const override { return m_longestRow; }

private:
    QPushButton* Action(const QString& label, int chunk, ConflictResolution resolution);
    bool OnPointerPressed(QMouseEvent* event, int row);

    MergeView& m_owner;
    MergeColumn m_column;
    QWidget* m_border;
    // Owned by the border; a pointer that clears itself in case the parent goes first.
    QPointer<RowTextArea> m_editor;
    std::unique_ptr<Renderer> m_renderer;
    std::unique_ptr<Gutter> m_gutter;
    MergeDisplayModelPtr m_model;
    int m_longestRow = 0;
    // The conflicts (chunk, action row), by row; a button row per chunk once it is in view.
    // A new model of the same conflicts keeps the rows made: their texts depend only on the
    // conflicts and the pane's column.
    std::vector<std::pair<int, int>> m_conflictRows;
    std::map<int, QPointer<QWidget>> m_buttonRows;
};

} // namespace velmor
