/*
 * Draws one line of plain text as a widget and tells accessibility tools what it says. The first
 * instance registers the accessibility factory with Qt. The size hint measures the text once and
 * keeps the result until the font changes. Painting looks the colour key up afresh, so a changed
 * resource shows at the next repaint and no colour is stored here.
 */
#include "App/Controls/Cards/CardText.h"

#include "App/Controls/PaintResources.h"
#include "App/Controls/Widgets/TextMeasures.h"

#include <QAccessibleWidget>
#include <QEvent>
#include <QPainter>
#include <QStyle>

namespace velmor {

namespace {

// Read as a label is: static text named by what it shows.
class CardTextAccessible : public QAccessibleWidget
{
public:
    explicit CardTextAccessible(CardText* text)
        : QAccessibleWidget(text, QAccessible::StaticText)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        // A name set with setAccessibleName wins over the shown text.
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<const CardText*>(widget())->Text();
        return QAccessibleWidget::text(kind);
    }
};

// Qt asks with the object's class name, then with those of its base classes; null passes the
// question on, so other widgets keep their usual interface.
QAccessibleInterface* AccessibleFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String(CardText::staticMetaObject.className()) && object && object->isWidgetType())
        return new CardTextAccessible(static_cast<CardText*>(object));
    return nullptr;
}

} // namespace

CardText::CardText(const QString& text, const ResourceRegistry& registry, QWidget* parent)
    : QWidget(parent)
    , m_text(text)
    , m_registry(registry)
{
    // A static initialiser runs once per process, so hundreds of texts install a single factory.
    static const bool accessible = [] {
        QAccessible::installFactory(&AccessibleFactory);
        return true;
    }();
    Q_UNUSED(accessible);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void CardText::SetColourKey(QStringView key)
{
    m_colourKey = key.toString();
    update();
}

QSize CardText::sizeHint() const
{
    if (!m_textSize.isValid()) {
        // Polishing first lets a style sheet settle the font; measured earlier, the size could
        // belong to another font.
        ensurePolished();
        m_textSize = TextMeasures::LabelTextSize(font(), m_text);
    }
    // The margins stay out of the stored size, so changing them needs no new measuring.
    return m_textSize.grownBy(contentsMargins());
}

void CardText::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange) {
        m_textSize = QSize();
        updateGeometry();
    }
    QWidget::changeEvent(event);
}

void CardText::paintEvent(QPaintEvent*)
{
    if (m_text.isEmpty())
        return;
    QPainter painter(this);
    if (m_colourKey.isEmpty()) {
        // The colour group a style would pick for this widget.
        const QPalette::ColorGroup group = !isEnabled() ? QPalette::Disabled : isActiveWindow() ? QPalette::Active : QPalette::Inactive;
        painter.setPen(palette().color(group, QPalette::WindowText));
    } else {
        painter.setPen(ResourceTextColor(&m_registry, m_colourKey));
    }
    // As a label does: the text's own direction, and a right-to-left text at the right.
    const Qt::LayoutDirection direction = m_text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    const int flags = QStyle::visualAlignment(direction, Qt::AlignLeft | Qt::AlignVCenter) | Qt::TextExpandTabs
                      | (direction == Qt::LeftToRight ? Qt::TextForceLeftToRight : Qt::TextForceRightToLeft);
    painter.drawText(contentsRect(), flags, m_text);
}

} // namespace velmor
