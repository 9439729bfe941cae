/*
 * The full text stays in m_text, and the shortened form is worked out again at each paint, so a
 * change of width needs no handling of its own. SetText also tells the parent layout that the
 * preferred size changed, while a new mode or alignment only repaints. The middle mode leaves the
 * cut to QFontMetrics; any other goes through Elide.
 */
#include "App/Controls/Widgets/ElidedLabel.h"

#include <QPainter>
#include <QStyle>
#include <QTextBoundaryFinder>

namespace velmor {

namespace {

const QString Ellipsis = QStringLiteral("\u2026");

} // namespace

ElidedLabel::ElidedLabel(QWidget* parent)
    : QFrame(parent)
{
    // The height stays at the one-line hint; the width may shrink below the hint, down to
    // minimumSizeHint.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ElidedLabel::SetText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    updateGeometry();
    update();
}

QString ElidedLabel::DisplayedText() const
{
    if (m_elideMode == Qt::ElideMiddle)
        return fontMetrics().elidedText(m_text, Qt::ElideMiddle, contentsRect().width());
    return Elide(m_text, fontMetrics(), contentsRect().width());
}

void ElidedLabel::SetElideMode(Qt::TextElideMode mode)
{
    m_elideMode = mode;
    update();
}

void ElidedLabel::SetAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

QSize ElidedLabel::sizeHint() const
{
    const QMargins margins = contentsMargins();
    return QSize(fontMetrics().horizontalAdvance(m_text), fontMetrics().height()) +
           QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize ElidedLabel::minimumSizeHint() const
{
    const QMargins margins = contentsMargins();
    // Room for the ellipsis alone, so a long text doesn't keep the layout from narrowing the
    // label.
    return QSize(fontMetrics().horizontalAdvance(Ellipsis), fontMetrics().height()) +
           QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QString ElidedLabel::Elide(const QString& text, const QFontMetrics& metrics, int width)
{
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    // Cut positions are grapheme boundaries; the widths grow with the position, so the
    // longest start that fits is found by bisection.
    std::vector<qsizetype> cuts;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    // The end of the text is left out as a cut, since the whole text is already known not to fit.
    for (qsizetype position = finder.toNextBoundary(); position > 0 && position < text.size(); position = finder.toNextBoundary())
        cuts.push_back(position);
    qsizetype low = 0;
    qsizetype high = static_cast<qsizetype>(cuts.size());
    while (low < high) {
        // Rounded up so that the search ends: with low 1 and high 2, rounding down would give 1
        // again and low would never move.
        const qsizetype middle = (low + high + 1) / 2;
        if (metrics.horizontalAdvance(text.left(cuts[static_cast<size_t>(middle - 1)]) + Ellipsis) <= width)
            low = middle;
        else
            high = middle - 1;
    }
    // With no cut that fits, the ellipsis is returned even if it is wider than the width.
    return low == 0 ? Ellipsis : text.left(cuts[static_cast<size_t>(low - 1)]) + Ellipsis;
}

void ElidedLabel::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), static_cast<int>(m_alignment) | Qt::TextSingleLine, palette(), isEnabled(),
                          DisplayedText(), foregroundRole());
}

} // namespace velmor
