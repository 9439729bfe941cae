/*
 * Implements a checkable button that paints its own card and holds a tick box, a logo tile and two
 * texts as children. The button's checked state is the single source for the look: the border, the
 * tint and the tick box read it while painting, and a toggle schedules a repaint. The same state
 * is bound both ways to the data context, so a click and a change from the view model take the
 * same path. Hovering is not stored either; entering and leaving only ask for a repaint.
 */
#include "Views/SetupServiceCard.h"

#include "App/Controls/Binding/Bindings.h"
#include "App/Controls/Icon.h"
#include "App/Controls/Widgets/ElidedLabel.h"
#include "App/Controls/Widgets/StyleClass.h"
#include "App/Themes/ResourceKeys.h"
#include "Views/SetupConverters.h"
#include "Views/SetupLogoTile.h"
#include "Views/SetupResources.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace velmor {

namespace {

constexpr double CardRadius = 8;

// The card's tick box: an outlined square, accent-filled with a check while the card is
// checked.
class CardTickBox final : public QWidget
{
public:
    explicit CardTickBox(QAbstractButton* card)
        : QWidget(card)
        , m_card(card)
    {
        setObjectName(QStringLiteral("CardTickBox"));
        setFixedSize(20, 20);
        // Clicks on the box reach the card, which does the toggling; the box has no state of its
        // own.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Read at paint time, so the box needs no signal: when the card repaints after a toggle,
        // Qt repaints the children in that area too.
        const bool on = m_card->isChecked();
        const QBrush* stroke = SetupResources::Brush(on ? ResourceKeys::AccentBrush : ResourceKeys::TextSecondaryBrush);
        QPainterPath box;
        // Half a pixel in from the edge, the 1-wide outline stays inside the widget: its centre
        // line runs from 0.5 to 19.5 and its stroke covers 0 to 20.
        box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        if (on) {
            if (const QBrush* fill = SetupResources::Brush(ResourceKeys::AccentBrush))
                painter.fillPath(box, *fill);
        }
        // Drawn after the fill, which would otherwise cover the inner half of the outline.
        if (stroke)
            painter.strokePath(box, QPen(*stroke, 1));
        if (on) {
            if (const QBrush* check = SetupResources::Brush(ResourceKeys::OnAccentBrush)) {
                // Centres the 16-unit check in the 20-unit box: (20 − 16) / 2 = 2.
                painter.translate(2, 2);
                Icon::Paint(painter, QSizeF(16, 16), SetupResources::CheckMark(), *check, 1.8, false);
            }
        }
    }

private:
    QAbstractButton* m_card;
};

} // namespace

SetupServiceCard::SetupServiceCard(QWidget* parent)
    : QAbstractButton(parent)
    , m_name(new ElidedLabel(this))
    , m_tile(new SetupLogoTile(this))
{
    setObjectName(QStringLiteral("ServiceCard"));
    SetStyleClass(this, QStringLiteral("service"), true);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(76);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The overload has to be named because QWidget::update also has versions that take a rectangle
    // or a region. The toggled signal's argument is dropped.
    connect(this, &QAbstractButton::toggled, this, qOverload<>(&QWidget::update));

    auto* tick = new CardTickBox(this);
    m_name->setObjectName(QStringLiteral("ServiceName"));
    SetStyleClass(m_name, QStringLiteral("rowTitle"), true);
    auto* description = new QLabel(this);
    description->setObjectName(QStringLiteral("ServiceDescription"));
    SetStyleClass(description, QStringLiteral("caption"), true);
    description->setWordWrap(true);

    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    texts->addWidget(m_name);
    texts->addWidget(description);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 14, 16, 14);
    row->setSpacing(0);
    row->addWidget(tick, 0, Qt::AlignVCenter);
    row->addSpacing(14);
    row->addWidget(m_tile, 0, Qt::AlignVCenter);
    row->addSpacing(14);
    row->addLayout(texts, 1);
    texts->setAlignment(Qt::AlignVCenter);

    // setChecked emits toggled only when the state really changes, so a value equal to the current
    // state causes no signal and no repaint.
    BindTwoWay(this, QStringLiteral("IsChecked"), [this](const QVariant& value) { setChecked(value.toBool()); }, this,
               &QAbstractButton::toggled, false);
    Bind(this, QStringLiteral("Name"), [this](const QVariant& value) {
        m_name->SetText(value.toString());
        // The button has no text of its own, since the name is shown by a child label, so a screen
        // reader needs it set here.
        setAccessibleName(value.toString());
    });
    BindText(this, description, QStringLiteral("Description"));
    Bind(this, QStringLiteral("ShowsGitHubLogo"), [this](const QVariant& value) { m_tile->SetShowsGitHubLogo(value.toBool()); });
    Bind(this, QStringLiteral("ShowsAzureDevOpsLogo"), [this](const QVariant& value) { m_tile->SetShowsAzureDevOpsLogo(value.toBool()); });
    Bind(this, QStringLiteral("ShowsGlyph"), [this](const QVariant& value) { m_tile->SetShowsGlyph(value.toBool()); });
    Bind(this, QStringLiteral("Glyph"), [this](const QVariant& value) { m_tile->SetGlyph(value.toString()); });
    // The converter's result goes to the tile as an optional brush; with none, the tile paints no
    // square behind the glyph.
    Bind(this, QStringLiteral("GlyphColor"), [this](const QVariant& value) { m_tile->SetGlyphBrush(SetupConverters::ColorToBrush(value)); });
}

// Checked comes before hovered, so moving the pointer over a checked card does not change its
// tint; an unchecked card is tinted only under the pointer.
double SetupServiceCard::TintOpacity() const
{
    if (isChecked())
        return CheckedTint;
    return underMouse() ? HoverTint : 0;
}

void SetupServiceCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    // Inset by half a pixel so that the 1-wide outline is not cut off at the widget's edge.
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), CardRadius, CardRadius);
    if (const QBrush* background = SetupResources::Brush(ResourceKeys::CardBackground))
        painter.fillPath(card, *background);
    if (const QBrush* border = SetupResources::Brush(isChecked() ? ResourceKeys::AccentBrush : ResourceKeys::CardBorderBrush))
        painter.strokePath(card, QPen(*border, 1));
    // The tint lies over the whole card, outline included.
    if (const double tint = TintOpacity(); tint > 0) {
        if (const QBrush* accent = SetupResources::Brush(ResourceKeys::AccentBrush)) {
            // The opacity holds for whatever this painter draws afterwards, so the tint has to
            // come last; earlier, it would fade the background and the border too.
            painter.setOpacity(tint);
            QPainterPath whole;
            whole.addRoundedRect(QRectF(rect()), CardRadius, CardRadius);
            painter.fillPath(whole, *accent);
        }
    }
}

void SetupServiceCard::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    // The tint depends on underMouse, so the card has to be repainted when the pointer enters, and
    // again when it leaves.
    update();
}

void SetupServiceCard::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    update();
}

} // namespace velmor
