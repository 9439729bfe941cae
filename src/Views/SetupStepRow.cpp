/*
 * Builds one row of the setup step list and ties it to the row's data context. The constructor
 * creates a painted marker, a connector line and two labels, lays them out in a grid, then adds
 * the bindings. Marker and line hold plain state: a binding callback writes it and requests a
 * repaint, and the paint event looks the brushes up afresh. The labels take their look from style
 * classes instead, so IsDone feeds the label, the marker and the line separately.
 */
#include "Views/SetupStepRow.h"

#include "App/Controls/Binding/Bindings.h"
#include "App/Controls/Icon.h"
#include "App/Controls/Widgets/StyleClass.h"
#include "App/Themes/ResourceKeys.h"
#include "App/Themes/ResourceRegistry.h"
#include "Views/SetupResources.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace velmor {

namespace {

// Also the width of StepLine, so a stroke centred in the line falls under the marker's centre once
// the grid centres both in the same column.
constexpr int MarkerSize = 22;
// The ring's rectangle is inset by half of this, 0.75 on each side: the path is 20.5 wide and the
// stroke's outer edge just reaches the 22-pixel bounds.
constexpr double RingThickness = 1.5;

// A step's state as its marker and line show it.
struct StepMarkerState
{
    // The defaults paint as a step ahead: a muted ring around a number, which is empty until the
    // Number binding delivers one.
    bool IsDone = false;
    bool IsCurrent = false;
    bool ShowsNumber = true;
    QString Number;
};

class StepMarker final : public QWidget
{
public:
    explicit StepMarker(QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("StepMarker"));
        setFixedSize(MarkerSize, MarkerSize);
        // The row is the button; a click on the marker has to fall through to it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    // Written from outside by the row's bindings. Whoever changes it must call update(), as
    // nothing here notices the change.
    StepMarkerState State;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The ring lies inside the marker's bounds.
        const QRectF ring = QRectF(rect()).adjusted(RingThickness / 2, RingThickness / 2, -RingThickness / 2, -RingThickness / 2);
        const QStringView strokeKey = State.IsDone || State.IsCurrent ? ResourceKeys::AccentBrush : SetupResources::MutedStroke;
        // A done step gets a filled disc first; the ring and the check are then painted over it,
        // so the order of these blocks matters.
        if (State.IsDone) {
            if (const QBrush* fill = SetupResources::Brush(ResourceKeys::AccentBrush)) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(*fill);
                painter.drawEllipse(QRectF(rect()));
            }
        }
        if (const QBrush* stroke = SetupResources::Brush(strokeKey)) {
            painter.setPen(QPen(*stroke, RingThickness));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(ring);
        }
        // Does not look at IsDone. The check is centred on the same spot, so the data has to clear
        // ShowsNumber for a done step.
        if (State.ShowsNumber) {
            QFont font = this->font();
            font.setPointSizeF(11 * PointsPerPixel);
            font.setWeight(QFont::DemiBold);
            painter.setFont(font);
            painter.setPen(SetupResources::Color(State.IsCurrent ? ResourceKeys::AccentBrush : ResourceKeys::TextSecondaryBrush));
            painter.drawText(rect(), Qt::AlignCenter, State.Number);
        }
        if (State.IsDone) {
            if (const QBrush* check = SetupResources::Brush(ResourceKeys::OnAccentBrush)) {
                constexpr double checkSize = 15;
                // Moves the origin so the check is centred: (22 - 15) / 2 = 3.5 pixels from each
                // edge. The shift stays in force for the painter, so anything drawn later would
                // move too.
                painter.translate((width() - checkSize) / 2, (height() - checkSize) / 2);
                Icon::Paint(painter, QSizeF(checkSize, checkSize), SetupResources::CheckMark(), *check, 1.8, false);
            }
        }
    }
};

// The line from a marker down to the next one, accent-coloured behind a done step.
class StepLine final : public QWidget
{
public:
    explicit StepLine(QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("StepLine"));
        setFixedWidth(MarkerSize);
        setMinimumHeight(22);
        // Takes whatever height the grid's second row has, so the line grows with a wrapped note.
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    bool IsDone = false;

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (const QBrush* brush = SetupResources::Brush(IsDone ? ResourceKeys::AccentBrush : SetupResources::Line)) {
            QPainter painter(this);
            // Centres the stroke: (22 - 1.5) / 2 = 10.25 pixels from the left, over the full
            // height.
            painter.fillRect(QRectF((width() - RingThickness) / 2, 0, RingThickness, height()), *brush);
        }
    }
};

} // namespace

SetupStepRow::SetupStepRow(QWidget* parent)
    : SetupRowButton(parent)
{
    setObjectName(QStringLiteral("StepRow"));
    SetStyleClass(this, QStringLiteral("step"), true);

    auto* marker = new StepMarker(this);
    auto* line = new StepLine(this);
    auto* label = new QLabel(this);
    label->setObjectName(QStringLiteral("StepLabel"));
    SetStyleClass(label, QStringLiteral("stepLabel"), true);
    auto* note = new QLabel(this);
    note->setObjectName(QStringLiteral("StepNote"));
    SetStyleClass(note, QStringLiteral("caption"), true);
    note->setWordWrap(true);
    SetHoverLabel(label);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->setColumnMinimumWidth(0, 24);
    // An empty column that serves as the gap: the texts start 24 + 12 = 36 pixels from the row's
    // left edge.
    grid->setColumnMinimumWidth(1, 12);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(1, 1);
    grid->addWidget(marker, 0, 0, Qt::AlignHCenter | Qt::AlignTop);
    grid->addWidget(line, 1, 0, Qt::AlignHCenter);
    auto* texts = new QVBoxLayout();
    // The bottom margin is the gap between two steps. It belongs to the row, so the connector line
    // runs on through it to the next marker.
    texts->setContentsMargins(0, 1, 0, 18);
    texts->setSpacing(2);
    texts->addWidget(label);
    texts->addWidget(note);
    texts->addStretch(1);
    // The texts span both grid rows. The second row alone stretches, so their extra height goes to
    // the line and the marker stays at the top.
    grid->addLayout(texts, 0, 2, 2, 1);

    BindCommand(this, this, QStringLiteral("GoCommand"));
    Bind(this, QStringLiteral("Label"), [this, label](const QVariant& value) {
        label->setText(value.toString());
        setAccessibleName(value.toString());
    });
    label->setTextFormat(Qt::PlainText);
    BindClass(this, label, QStringLiteral("IsDone"), QStringLiteral("done"));
    BindClass(this, label, QStringLiteral("IsCurrent"), QStringLiteral("current"));
    BindText(this, note, QStringLiteral("Note"));
    Bind(this, QStringLiteral("HasNote"), [note](const QVariant& value) { note->setVisible(value.toBool()); }, false);
    Bind(this, QStringLiteral("HasLine"), [line](const QVariant& value) { line->setVisible(value.toBool()); }, false);
    // Wraps a setter into a binding callback that applies it to the marker's state and schedules a
    // repaint. Several changes in a row are merged by update() into one paint.
    const auto state = [marker](auto change) {
        return [marker, change](const QVariant& value) {
            change(marker->State, value);
            marker->update();
        };
    };
    // The one state the line shares with the marker; the line is a separate widget and needs its
    // own update().
    Bind(this, QStringLiteral("IsDone"), state([line](StepMarkerState& s, const QVariant& v) {
        s.IsDone = v.toBool();
        line->IsDone = s.IsDone;
        line->update();
    }));
    Bind(this, QStringLiteral("IsCurrent"), state([](StepMarkerState& s, const QVariant& v) { s.IsCurrent = v.toBool(); }));
    Bind(this, QStringLiteral("ShowsNumber"), state([](StepMarkerState& s, const QVariant& v) { s.ShowsNumber = v.toBool(); }));
    Bind(this, QStringLiteral("Number"), state([](StepMarkerState& s, const QVariant& v) { s.Number = v.toString(); }));
}

} // namespace velmor
