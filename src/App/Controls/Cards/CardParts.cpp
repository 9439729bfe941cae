/*
 * Helpers and small widgets that cards are put together from: text styling, plain labels, sections
 * and text buttons. Theme colours arrive in two ways. ColourText copies a colour into the widget's
 * palette and does so again whenever the registry changes, while CardSection looks its brushes up
 * at each paint and only needs a repaint. TextButton draws with its palette's ButtonText, so
 * ColourText can colour it too.
 */
#include "App/Controls/Cards/CardParts.h"

#include "App/Controls/PaintResources.h"
#include "App/Controls/Pill.h"
#include "App/Controls/Widgets/TextMeasures.h"
#include "App/Themes/ResourceRegistry.h"

#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace velmor {

namespace CardParts {

// Starts from the widget's current font, so family and style stay; the size comes in pixels and is
// converted to points.
void SetTextSize(QWidget* widget, double pixels, int weight)
{
    QFont font = widget->font();
    font.setPointSizeF(pixels * PointsPerPixel);
    font.setWeight(static_cast<QFont::Weight>(weight));
    widget->setFont(font);
}

void SetWeight(QWidget* widget, int weight)
{
    QFont font = widget->font();
    font.setWeight(static_cast<QFont::Weight>(weight));
    widget->setFont(font);
}

void ColourText(QWidget* widget, QStringView key, const ResourceRegistry& registry)
{
    // The key is copied into a string because the lambda outlives this call, and the characters
    // behind the view may not.
    const auto apply = [widget, key = key.toString(), registry = &registry] {
        const QColor color = ResourceTextColor(registry, key);
        QPalette palette = widget->palette();
        // Labels draw with WindowText, buttons with ButtonText and text fields with Text, so
        // setting all three serves any of them.
        for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
            palette.setColor(role, color);
        widget->setPalette(palette);
    };
    apply();
    // With the widget as context, the connection ends when either the widget or the registry is
    // destroyed, so the captured pointers are not used after that.
    QObject::connect(&registry, &ResourceRegistry::Changed, widget, apply);
}

void AdoptUnplaced(QWidget* owner, QWidget* composer)
{
    // A composer that no layout has placed has no parent to delete it, so the owner takes it.
    // Hiding it explicitly keeps it from appearing when the owner is shown. One that already has a
    // parent is left alone.
    if (composer && !composer->parent()) {
        composer->setParent(owner);
        composer->hide();
    }
}

Pill* OutlinedPill(const QString& text, QStringView key, const ResourceRegistry& registry, const QString& objectName, QWidget* parent)
{
    auto* pill = new Pill(parent);
    pill->setObjectName(objectName);
    pill->SetRegistry(&registry);
    PillLook look;
    look.TextSize = 11.5;
    pill->SetLook(look);
    pill->SetText(text);
    // Text and border share one key, so they change colour together.
    pill->SetTextKey(key.toString());
    pill->SetBorderKey(key.toString());
    return pill;
}

QLabel* PlainLabel(const QString& text, const QString& objectName, QWidget* parent)
{
    auto* label = new PlainTextLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setObjectName(objectName);
    return label;
}

} // namespace CardParts

PlainTextLabel::PlainTextLabel(QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

// True when the label's size is just its text plus the contents margins. Wrapping, a margin, an
// indent, a frame or another text format would add to that, and QLabel then does the measuring.
bool PlainTextLabel::MeasuresOnce() const
{
    // (An empty QLabel is given a width of its own.)
    return textFormat() == Qt::PlainText && !wordWrap() && margin() == 0 && indent() < 0 && frameWidth() == 0 && !text().isEmpty();
}

QSize PlainTextLabel::sizeHint() const
{
    if (!MeasuresOnce())
        return QLabel::sizeHint();
    // Polishing can change the font, which is both measured and compared with the cached one, so
    // it comes first.
    ensurePolished();
    const QFont& current = font();
    if (m_hint.isValid() && m_measuredText == text() && m_measuredFont == current)
        return m_hint;
    const QMargins margins = contentsMargins();
    m_hint = TextMeasures::LabelTextSize(current, text()).grownBy(margins).expandedTo(minimumSize());
    m_measuredText = text();
    m_measuredFont = current;
    return m_hint;
}

QSize PlainTextLabel::minimumSizeHint() const
{
    // One line (or lines broken only where the text breaks) is as wide at no width as at
    // any.
    return MeasuresOnce() ? sizeHint() : QLabel::minimumSizeHint();
}

CardSection::CardSection(const ResourceRegistry& registry, QStringView fillKey, QStringView topLineKey, QWidget* parent)
    : QWidget(parent)
    , m_registry(registry)
    , m_fillKey(fillKey.toString())
{
    SetTopLineKey(topLineKey);
    // A repaint is enough, as paintEvent fetches the brushes anew; the registry therefore has to
    // live as long as the section.
    connect(&registry, &ResourceRegistry::Changed, this, qOverload<>(&QWidget::update));
}

void CardSection::SetTopLineKey(QStringView key)
{
    m_topLineKey = key.toString();
    // The line takes one pixel at the top, and the margin keeps a layout's content below it. An
    // empty key gives that pixel back.
    setContentsMargins(0, m_topLineKey.isEmpty() ? 0 : 1, 0, 0);
    update();
}

void CardSection::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (const QBrush* fill = m_fillKey.isEmpty() ? nullptr : ResourceBrush(&m_registry, m_fillKey))
        painter.fillRect(rect(), *fill);
    // Drawn after the fill, which covers the whole rectangle and would hide the line. An empty key
    // or a null brush paints nothing.
    if (const QBrush* line = m_topLineKey.isEmpty() ? nullptr : ResourceBrush(&m_registry, m_topLineKey))
        painter.fillRect(QRect(0, 0, width(), 1), *line);
}

TextButton::TextButton(const QString& text, QMargins padding, double pixels, QWidget* parent)
    : QAbstractButton(parent)
    , m_padding(padding)
{
    setText(text);
    CardParts::SetTextSize(this, pixels);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Tab reaches the button, but a click leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
}

void TextButton::OnClick(std::function<void()> action)
{
    // Each call adds a connection, so a second action runs after the first instead of replacing
    // it.
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
}

QSize TextButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    // paintEvent takes the same padding off again, which leaves the text the room measured here.
    return {TextMeasures::HorizontalAdvance(font(), text()) + m_padding.left() + m_padding.right(),
            metrics.height() + m_padding.top() + m_padding.bottom()};
}

void TextButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (isChecked() || isDown()) {
        QColor fill = palette().color(QPalette::ButtonText);
        // A tint of the text colour, so it follows the palette. Pressed wins over checked: a
        // checked button goes from 0.14 to 0.22 while held down.
        fill.setAlphaF(isDown() ? 0.22 : 0.14);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(rect()), 4, 4);
    }
    // Asks for the Active group by name, so an enabled button looks the same in a window that is
    // not active.
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(rect().marginsRemoved(m_padding), Qt::AlignCenter | Qt::TextSingleLine, text());
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

} // namespace velmor
