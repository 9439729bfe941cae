/*
 * Draws runs of plain text by hand on one baseline, all in the widget's foreground colour. Fitted
 * works out the visible text from the current width each time it is asked, so paintEvent and
 * DisplayedText agree and no cut text is stored. SetRuns therefore only has to announce the new
 * size and ask for a repaint.
 */
#include "App/Controls/Widgets/StyledRunsLabel.h"

#include <QFontMetricsF>
#include <QPainter>

namespace velmor {

namespace {

const QString Ellipsis = QStringLiteral("\u2026");

} // namespace

StyledRunsLabel::StyledRunsLabel(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void StyledRunsLabel::SetRuns(std::vector<Run> runs)
{
    m_runs = std::move(runs);
    updateGeometry();
    update();
}

QString StyledRunsLabel::Text() const
{
    QString text;
    for (const Run& run : m_runs)
        text += run.Text;
    return text;
}

QString StyledRunsLabel::DisplayedText() const
{
    QString text;
    for (const QString& shown : Fitted(width()))
        text += shown;
    return text;
}

QFont StyledRunsLabel::FontOf(const Run& run) const
{
    QFont font = this->font();
    if (!run.Family.isEmpty())
        font.setFamilies(run.Family.split(QLatin1Char(','), Qt::SkipEmptyParts));
    if (run.PixelSize > 0)
        font.setPixelSize(qRound(run.PixelSize));
    return font;
}

std::vector<QString> StyledRunsLabel::Fitted(int width) const
{
    std::vector<QString> shown;
    qreal left = width;
    for (const Run& run : m_runs) {
        const QFontMetricsF metrics(FontOf(run));
        const qreal needed = metrics.horizontalAdvance(run.Text);
        if (needed <= left) {
            shown.push_back(run.Text);
            left -= needed;
            continue;
        }
        // Cut this run at the last character that leaves room for the ellipsis.
        QString cut;
        // With 15 left and "…" 10 wide, the run's characters get 5. If none fits, cut stays empty
        // and the run shows as "…" alone.
        const qreal room = left - metrics.horizontalAdvance(Ellipsis);
        for (qsizetype count = run.Text.size(); count > 0; --count) {
            if (metrics.horizontalAdvance(run.Text.left(count)) <= room) {
                cut = run.Text.left(count);
                break;
            }
        }
        shown.push_back(cut + Ellipsis);
        // Runs after the cut one are dropped, so shown may be shorter than m_runs but keeps its
        // indices.
        break;
    }
    return shown;
}

QSize StyledRunsLabel::sizeHint() const
{
    qreal width = 0;
    qreal height = QFontMetricsF(font()).height();
    for (const Run& run : m_runs) {
        const QFontMetricsF metrics(FontOf(run));
        width += metrics.horizontalAdvance(run.Text);
        height = std::max(height, metrics.height());
    }
    // Rounded up, since a width rounded down could cut a line that was given its full hint.
    return {qCeil(width), qCeil(height)};
}

QSize StyledRunsLabel::minimumSizeHint() const
{
    // Lets a layout narrow the label freely while the height stays that of the full line.
    return {0, sizeHint().height()};
}

void StyledRunsLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    const std::vector<QString> shown = Fitted(width());
    qreal x = 0;
    // One baseline for runs of different sizes: the tallest font's ascent.
    qreal ascent = QFontMetricsF(font()).ascent();
    // Takes in runs that are cut away too, so the baseline stays put as the width changes.
    for (const Run& run : m_runs)
        ascent = std::max(ascent, QFontMetricsF(FontOf(run)).ascent());
    // Centres the line vertically: height 30, hint 20 and ascent 16 put the baseline at 5 + 16 =
    // 21.
    const qreal baseline = (height() - sizeHint().height()) / 2.0 + ascent;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const QFont font = FontOf(m_runs[i]);
        painter.setFont(font);
        painter.drawText(QPointF(x, baseline), shown[i]);
        x += QFontMetricsF(font).horizontalAdvance(shown[i]);
    }
}

} // namespace velmor
