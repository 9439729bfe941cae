/*
 * Shows one column of a three-way merge as rows of text with conflict buttons laid over them. The
 * pane is the row source of its own text area: `Show` stores the model and hands the pane to the
 * area, and the renderer and the gutter ask `Background` and `Marker` about the rows they paint.
 * Button rows are made when their conflict first comes into view, then kept and moved by
 * `LayoutButtons`, which runs on scrolling, on resizing and after a new model. Button clicks leave
 * through the owner's `ResolveRequested`, presses on a fold row through its `OpenFold`.
 */
#include "App/Controls/Merge/MergePane.h"

#include "App/Controls/Merge/MergePaneDrawing.h"
#include "App/Controls/Merge/MergeView.h"
#include "App/Controls/Text/RowTextArea.h"
#include "App/Merging/MergeConflicts.h"
#include "App/Themes/ResourceKeys.h"
#include "App/Themes/ResourceRegistry.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include <algorithm>

namespace velmor {

namespace {

// Holds a pane's text area and draws a 1-pixel separator on its right in "DiffSeparator".
class PaneBorder final : public QWidget
{
public:
    PaneBorder(const MergePane& pane, QWidget* parent)
        : QWidget(parent)
        , m_pane(pane)
    {
        auto* layout = new QHBoxLayout(this);
        // The right margin of 1 keeps the text area off the last pixel column; without it the
        // child would cover the separator that `paintEvent` draws there.
        layout->setContentsMargins(0, 0, 1, 0);
        layout->setSpacing(0);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The brush is looked up at each paint, so after a change of look an `update()` is enough.
        // Without a brush there is no separator, but its pixel stays reserved.
        if (const QBrush* separator = m_pane.TryBrush(ResourceKeys::DiffSeparator)) {
            QPainter painter(this);
            painter.fillRect(QRect(width() - 1, 0, 1, height()), *separator);
        }
    }

private:
    const MergePane& m_pane;
};

// Gives the pane's widgets their object names: the text area gets the name itself, the border the
// name with "Border" added.
const char* ColumnName(MergeColumn column)
{
    switch (column) {
    case MergeColumn::Ours: return "Ours";
    case MergeColumn::Base: return "Base";
    case MergeColumn::Result: return "Result";
    case MergeColumn::Theirs: break;
    }
    return "Theirs";
}

} // namespace

// The member order matters: the border must exist before the text area, which is created as its
// child. The border receives `*this` while the pane is still under construction, so its
// constructor may only store the reference.
MergePane::MergePane(MergeView& owner, MergeColumn column, QWidget* parent)
    : QObject(parent)
    , m_owner(owner)
    , m_column(column)
    , m_border(new PaneBorder(*this, parent))
    , m_editor(new RowTextArea(m_border))
    , m_renderer(std::make_unique<Renderer>(*this))
    , m_gutter(std::make_unique<Gutter>(*this))
{
    const QString name = QString::fromLatin1(ColumnName(column));
    m_border->setObjectName(name + QStringLiteral("Border"));
    m_editor->setObjectName(name);
    m_border->layout()->addWidget(m_editor);
    m_editor->setFrameShape(QFrame::NoFrame);
    // The text area gets raw pointers to the renderer and the gutter, which stay owned by the
    // pane; both must live as long as the area does.
    m_editor->AddBackgroundRenderer(m_renderer.get());
    m_editor->InsertLeftMargin(0, m_gutter.get());
    m_editor->SetPressHandler([this](QMouseEvent* event, int row) { return OnPointerPressed(event, row); });
    // Button rows are placed in viewport coordinates, so each change of scroll offset or viewport
    // size means placing them again.
    connect(m_editor, &RowTextArea::ScrollOffsetChanged, this, &MergePane::LayoutButtons);
    connect(m_editor, &RowTextArea::ViewportResized, this, &MergePane::LayoutButtons);
}

// Button rows that were placed are children of the viewport, so they are deleted along with the
// border and need no cleanup of their own.
MergePane::~MergePane()
{
    // The border (and with it the text area, which paints through the renderer and the
    // gutter owned here) goes first.
    delete m_border;
}

RowTextArea& MergePane::Editor() const
{
    return *m_editor;
}

// The model and the longest row are set before `ShowRows`, because the text area reads its rows
// from this object. Buttons come last, since their places follow from the rows now shown.
void MergePane::Show(MergeDisplayModelPtr model)
{
    m_model = std::move(model);
    m_longestRow = 0;
    if (m_model) {
        // Lengths are counted in UTF-16 units, not pixels, and include the message of a fold row.
        for (int row = 0, count = RowCount(); row < count; ++row)
            m_longestRow = std::max(m_longestRow, static_cast<int>(Text(row).size()));
    }
    m_editor->ShowRows(this);

    std::vector<std::pair<int, int>> conflicts;
    if (m_model)
        conflicts.assign(m_model->ConflictRows().begin(), m_model->ConflictRows().end());
    // Only the chunks are compared, not their rows: conflicts at rows 10 and 30 that move to 14
    // and 34, say after a fold above them opens, keep their buttons. If one of three conflicts
    // disappears, the lists differ and all buttons go, since a counter reading "of 3" would be
    // stale.
    const bool sameConflicts = std::equal(conflicts.begin(), conflicts.end(), m_conflictRows.begin(), m_conflictRows.end(),
                                          [](const auto& a, const auto& b) { return a.first == b.first; });
    if (!sameConflicts)
        DropButtons();
    m_conflictRows = std::move(conflicts);
    // Rows in ascending order, as the chunks are: the rows in view are found by a search.
    std::sort(m_conflictRows.begin(), m_conflictRows.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    LayoutButtons();
}

// Zero without a model, so the range checks built on this also cover a null model.
int MergePane::RowCount() const
{
    return m_model ? static_cast<int>(m_model->Rows().size()) : 0;
}

// Rows out of range give an empty text. The fold message appears in the result column alone, with
// the count in the locale's digit grouping (1234 reads "1,234" in US English). Action rows have no
// text, as the buttons are placed there.
QString MergePane::Text(int row) const
{
    if (row < 0 || row >= RowCount())
        return {};
    const MergeRow& shown = m_model->Rows()[static_cast<size_t>(row)];
    switch (shown.Kind) {
    case MergeRowKind::Lines:
        return shown.Cell(m_column).Text;
    case MergeRowKind::Fold:
        if (m_column == MergeColumn::Result)
            return QStringLiteral("\u2195 ") + QLocale().toString(shown.FoldedLines) + QStringLiteral(" lines identical in all three versions");
        break;
    case MergeRowKind::Actions:
        break;
    }
    return {};
}

// The caller takes ownership of the panel and has to give it a parent; `LayoutButtons` puts it
// into the viewport. The base column returns before anything is allocated.
QWidget* MergePane::ButtonsFor(int chunk, const MergeDisplayModel& model)
{
    if (m_column == MergeColumn::Base)
        return nullptr;
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("ConflictButtons"));
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(ButtonSpacing);
    switch (m_column) {
    case MergeColumn::Ours:
        row->addWidget(Action(QStringLiteral("Use ours \u2192"), chunk, ConflictResolution::Ours));
        break;
    case MergeColumn::Theirs:
        row->addWidget(Action(QStringLiteral("\u2190 Use theirs"), chunk, ConflictResolution::Theirs));
        break;
    case MergeColumn::Result: {
        std::vector<int> conflicts;
        for (const auto& entry : model.ConflictRows())
            conflicts.push_back(entry.first);
        // The position is counted from 0 and shown from 1: position 1 among three conflicts reads
        // "Conflict 2 of 3". A chunk without a position is shown as the first.
        const int position = ConflictPosition(conflicts, chunk).value_or(0) + 1;
        const QLocale locale;
        auto* counter = new QLabel(QStringLiteral("Conflict ") + locale.toString(position) + QStringLiteral(" of ") +
                                   locale.toString(static_cast<int>(conflicts.size())));
        counter->setObjectName(QStringLiteral("ConflictCounter"));
        QFont bold = counter->font();
        bold.setWeight(QFont::DemiBold);
        counter->setFont(bold);
        counter->setAlignment(Qt::AlignVCenter);
        counter->setContentsMargins(0, 0, CounterMargin, 0);
        // The application's style sheet outranks a palette: the colour goes in a sheet.
        const QBrush* brush = TryBrush(ResourceKeys::MergeConflictForeground);
        const QColor color = brush ? brush->color() : QColor::fromRgba(MissingMarkerRgba);
        counter->setStyleSheet(QStringLiteral("color: rgba(%1, %2, %3, %4);").arg(color.red()).arg(color.green()).arg(color.blue()).arg(color.alpha()));
        row->addWidget(counter);
        // With the result alone there are no side panes to hold these two buttons. The layout can
        // be read once, here, because no two layouts have the same columns: a switch makes new
        // panes, and with them new buttons.
        if (m_owner.Layout() == MergeLayout::ResultOnly) {
            row->addWidget(Action(QStringLiteral("Use ours"), chunk, ConflictResolution::Ours));
            row->addWidget(Action(QStringLiteral("Use theirs"), chunk, ConflictResolution::Theirs));
        }
        row->addWidget(Action(QStringLiteral("Both: ours first"), chunk, ConflictResolution::BothOursFirst));
        row->addWidget(Action(QStringLiteral("Both: theirs first"), chunk, ConflictResolution::BothTheirsFirst));
        break;
    }
    case MergeColumn::Base:
        break;
    }
    return panel;
}

// The button has no parent until the caller adds it to the panel's layout.
QPushButton* MergePane::Action(const QString& label, int chunk, ConflictResolution resolution)
{
    auto* button = new QPushButton(label);
    button->setObjectName(QStringLiteral("ConflictAction"));
    // A click must not take the keyboard focus away from the text area.
    button->setFocusPolicy(Qt::NoFocus);
    QFont small = button->font();
    small.setPointSizeF(ButtonFontPixels * PointsPerPixel);
    button->setFont(small);
    button->setMinimumHeight(0);
    // The label and its padding, without the style's minimum button size.
    button->setFixedWidth(QFontMetrics(small).horizontalAdvance(label) + 2 * ButtonPadding + 2);
    // The width stays as computed: a label of 60 pixels gives 60 + 2 * 8 + 2 = 78. The height
    // expands to fill the panel, whose height `LayoutButtons` sets.
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    // The chunk and the resolution are captured by value, so the button needs no lookup in the
    // model when clicked. With the pane as context object, the connection ends when the pane is
    // destroyed.
    connect(button, &QPushButton::clicked, this, [this, chunk, resolution] { emit m_owner.ResolveRequested(chunk, resolution); });
    return button;
}

// Hides every button row, then shows those whose action row is in view. It can be called at any
// time, also without a model or conflicts, when everything simply stays hidden.
void MergePane::LayoutButtons()
{
    // A line height of 20 gives 18 pixels; one of 15 would give 13 and is raised to 14.
    const int height = std::max(m_editor->LineHeight() - 2, MinButtonHeight);
    const int scrollY = m_editor->ScrollOffset().y();
    const int viewportHeight = m_editor->viewport()->height();
    // Hiding comes before the early return, so rows left from an earlier model do not stay on
    // screen.
    for (auto& [chunk, buttons] : m_buttonRows) {
        if (buttons)
            buttons->hide();
    }
    if (!m_model || m_conflictRows.empty())
        return;
    // The first conflict whose row reaches into the view, then on while rows start in it.
    const int firstRow = m_editor->RowAt(scrollY);
    // Needs `m_conflictRows` sorted by row, as `Show` leaves it. With conflicts at rows 10, 30 and
    // 50 and row 25 at the top of the view, the search starts at row 30.
    auto at = std::lower_bound(m_conflictRows.begin(), m_conflictRows.end(), firstRow,
                               [](const std::pair<int, int>& conflict, int row) { return conflict.second < row; });
    for (; at != m_conflictRows.end(); ++at) {
        const auto [chunk, row] = *at;
        // Negative when the row is partly scrolled out at the top; its buttons are then cut off by
        // the viewport just as the row is.
        const int y = m_editor->VisualTop(row) - scrollY;
        if (y > viewportHeight)
            break;
        // Looking up a chunk for the first time adds a null pointer to the map, which leads to the
        // buttons being made below. In the base column it stays null.
        QPointer<QWidget>& buttons = m_buttonRows[chunk];
        if (!buttons) {
            buttons = ButtonsFor(chunk, *m_model);
            if (!buttons)
                continue;
            buttons->setParent(m_editor->viewport());
            buttons->setProperty("chunk", chunk);
        }
        // Set on every pass, since a button row that was kept may now belong to another row
        // number; its chunk never changes.
        buttons->setProperty("row", row);
        buttons->setGeometry(ButtonInset, y + 1, buttons->sizeHint().width(), height);
        // Needed for new rows as well as hidden ones, because `setParent` leaves a widget hidden.
        buttons->show();
    }
}

// Goes through `m_conflictRows` rather than the map, which leaves out conflicts without buttons.
// Rows that are hidden because they scrolled out of view are included.
std::vector<QWidget*> MergePane::ButtonRows() const
{
    std::vector<QWidget*> rows;
    for (const auto& [chunk, row] : m_conflictRows) {
        const auto found = m_buttonRows.find(chunk);
        if (found != m_buttonRows.end() && found->second)
            rows.push_back(found->second);
    }
    return rows;
}

// Deletes the widgets at once and places no new ones: the caller has to see to it that
// `LayoutButtons` runs afterwards, as `Show` does directly and the owner does through `ApplyLook`.
void MergePane::DropButtons()
{
    for (auto& [chunk, buttons] : m_buttonRows)
        delete buttons.data();
    m_buttonRows.clear();
}

// The kind of row decides first: action and fold rows get the same key in every column, so their
// bands run across all panes. Only line rows look at this column's cell, where an unchanged one
// has no band.
QStringView MergePane::Background(int row) const
{
    if (row < 0 || row >= RowCount())
        return {};
    const MergeRow& shown = m_model->Rows()[static_cast<size_t>(row)];
    switch (shown.Kind) {
    case MergeRowKind::Actions: return ResourceKeys::MergeConflictBackground;
    case MergeRowKind::Fold: return ResourceKeys::DiffFoldBackground;
    case MergeRowKind::Lines: break;
    }
    switch (shown.Cell(m_column).Kind) {
    case MergeCellKind::Ours: return ResourceKeys::MergeOursBackground;
    case MergeCellKind::Theirs: return ResourceKeys::MergeTheirsBackground;
    case MergeCellKind::Conflict: return ResourceKeys::MergeConflictBackground;
    case MergeCellKind::Resolved: return ResourceKeys::MergeResultBackground;
    case MergeCellKind::Filler: return ResourceKeys::DiffEmptyHatch;
    case MergeCellKind::Unchanged: break;
    }
    return {};
}

// The brush key is filled in even without a glyph, because the gutter also draws the line number
// in it.
MergePane::MarkerFace MergePane::Marker(int row) const
{
    if (row < 0 || row >= RowCount())
        return {{}, ResourceKeys::DiffGutterForeground};
    const MergeRow& shown = m_model->Rows()[static_cast<size_t>(row)];
    if (shown.Kind != MergeRowKind::Lines)
        return {{}, ResourceKeys::DiffGutterForeground};
    switch (shown.Cell(m_column).Kind) {
    case MergeCellKind::Ours: return {QStringLiteral("\u25CF"), ResourceKeys::MergeOursForeground};
    case MergeCellKind::Theirs: return {QStringLiteral("\u25CF"), ResourceKeys::MergeTheirsForeground};
    case MergeCellKind::Conflict: return {QStringLiteral("!"), ResourceKeys::MergeConflictForeground};
    case MergeCellKind::Resolved: return {QStringLiteral("\u2713"), ResourceKeys::MergeResultForeground};
    case MergeCellKind::Unchanged:
    case MergeCellKind::Filler: break;
    }
    return {{}, ResourceKeys::DiffGutterForeground};
}

// An empty key gives null, so the result of `Background` can be passed in unchecked.
const QBrush* MergePane::TryBrush(QStringView key) const
{
    return key.isEmpty() ? nullptr : m_owner.Resources().TryBrush(key);
}

QPoint MergePane::ScrollOffset() const
{
    return m_editor->ScrollOffset();
}

void MergePane::SetScrollOffset(QPoint offset)
{
    m_editor->SetScrollOffset(offset);
}

// Returns true only when the press opened a fold; other buttons and other kinds of row are left
// alone.
bool MergePane::OnPointerPressed(QMouseEvent* event, int row)
{
    if (!m_model || event->button() != Qt::LeftButton)
        return false;
    // The row under the pointer, not the last row that a press below the rows clamps to.
    const int y = event->position().toPoint().y() + m_editor->ScrollOffset().y();
    // The top of the row after the last one is the bottom edge of the text. If that is 100, a
    // press at 99 counts and one at 100 does not.
    if (y < 0 || y >= m_editor->VisualTop(RowCount()))
        return false;
    const MergeRow& pressed = m_model->Rows()[static_cast<size_t>(row)];
    if (pressed.Kind != MergeRowKind::Fold)
        return false;
    // Do not use `pressed` after this call: `OpenFold` rebuilds at once, and the model that holds
    // the row may be gone.
    m_owner.OpenFold(pressed.Chunk);
    return true;
}

} // namespace velmor
