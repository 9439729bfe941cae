/*
 * Builds a rich-text QLabel from plain runs, with optional cutting to the label's width. Every
 * change of runs, elision or theme ends in Render, which writes the runs as escaped HTML; an
 * elided label also renders again on resize and on font or style changes. Fitted decides what text
 * is left, measuring with FontOf, whose family, pixel size and weight must match the styles Render
 * writes. Size hints of an elided label come from the full runs, not from the cut text.
 */
#include "App/Controls/Widgets/RunsLabel.h"

#include "App/Controls/PaintResources.h"
#include "App/Themes/ResourceRegistry.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QtMath>

namespace velmor {

namespace {

const QString Ellipsis = QStringLiteral("\u2026");

// A font-family list for a style attribute: each name quoted, with no quote of its own.
QString FamilyList(const QString& families)
{
    QStringList quoted;
    for (QString family : families.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        family.remove(QLatin1Char('\'')).remove(QLatin1Char('"'));
        // The attribute around the list uses double quotes, so names are stripped of quotes and
        // escaped to keep them from ending it: "Segoe UI, Arial" gives 'Segoe UI','Arial'.
        quoted.append(QStringLiteral("'%1'").arg(family.trimmed().toHtmlEscaped()));
    }
    return quoted.join(QLatin1Char(','));
}

} // namespace

RunsLabel::RunsLabel(QWidget* parent)
    : QLabel(parent)
{
    // Set outright because QLabel's automatic mode would guess the format from the text.
    setTextFormat(Qt::RichText);
    setTextInteractionFlags(Qt::NoTextInteraction);
    // Emphasis colour is written into the HTML as a fixed value, so a theme switch needs a new
    // Render. Without a registry the label still works but gets no such signal.
    if (ResourceRegistry* registry = ResourceRegistry::Current())
        connect(registry, &ResourceRegistry::Changed, this, &RunsLabel::Render);
}

void RunsLabel::SetRuns(std::vector<Run> runs)
{
    m_runs = std::move(runs);
    updateGeometry();
    Render();
}

void RunsLabel::SetRun(size_t index, const QString& text)
{
    // An index past the end is ignored, and an unchanged text costs no new layout.
    if (index >= m_runs.size() || m_runs[index].Text == text)
        return;
    m_runs[index].Text = text;
    updateGeometry();
    Render();
}

void RunsLabel::SetElided(bool elided)
{
    if (m_elided == elided)
        return;
    m_elided = elided;
    // Turning elision off leaves word wrap and size policy as they are; the caller sets them if
    // the line is to wrap again.
    if (elided) {
        setWordWrap(false);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    updateGeometry();
    Render();
}

QString RunsLabel::PlainText() const
{
    QString text;
    for (const Run& run : m_runs)
        text += run.Text;
    return text;
}

QString RunsLabel::DisplayedText() const
{
    if (!m_elided)
        return PlainText();
    QString text;
    for (const QString& shown : Fitted(contentsRect().width()))
        text += shown;
    return text;
}

QFont RunsLabel::FontOf(const Run& run) const
{
    QFont font = this->font();
    if (!run.Family.isEmpty())
        font.setFamilies(run.Family.split(QLatin1Char(','), Qt::SkipEmptyParts));
    // Rounded just as Render rounds it, so that the measured width is the width of the drawn font.
    if (run.PixelSize > 0)
        font.setPixelSize(qRound(run.PixelSize));
    if (run.Emphasised)
        font.setWeight(QFont::DemiBold);
    return font;
}

std::vector<QString> RunsLabel::Fitted(int width) const
{
    std::vector<qreal> widths;
    for (const Run& run : m_runs)
        widths.push_back(QFontMetricsF(FontOf(run)).horizontalAdvance(run.Text));
    // Whole runs while they fit.
    std::vector<QString> shown;
    qreal used = 0;
    std::size_t overflow = 0;
    // On leaving the loop, used is the width of the runs before overflow, and shown holds exactly
    // those.
    for (; overflow < m_runs.size() && used + widths[overflow] <= width; ++overflow) {
        used += widths[overflow];
        shown.push_back(m_runs[overflow].Text);
    }
    if (overflow == m_runs.size())
        return shown;
    // The last character, in the run that overflows or an earlier one, after which "…" in
    // that run's font still fits.
    for (std::size_t i = overflow + 1; i-- > 0;) {
        if (i < overflow)
            used -= widths[i];
        const QFontMetricsF metrics(FontOf(m_runs[i]));
        const qreal room = width - used - metrics.horizontalAdvance(Ellipsis);
        const QString& text = m_runs[i].Text;
        // Count goes down to 0, so a run may show as "…" alone when there is room for that but for
        // none of its characters.
        for (qsizetype count = text.size(); count >= 0; --count) {
            if (count > 0 && text[count - 1].isHighSurrogate())
                continue; // never half a character
            if (metrics.horizontalAdvance(text.left(count)) <= room) {
                // Drops run i if it was taken whole, then adds its cut form, so that shown[i]
                // still belongs to m_runs[i].
                shown.resize(i);
                shown.push_back(text.left(count) + Ellipsis);
                return shown;
            }
        }
    }
    // Not even "…" fits.
    return {};
}

QSize RunsLabel::sizeHint() const
{
    if (!m_elided)
        return QLabel::sizeHint();
    // The whole line's size, whatever is cut of it now, so that cutting never moves the layout.
    qreal width = 0;
    // Starting from the label's own font gives a label without runs the height of a line.
    qreal height = QFontMetricsF(font()).height();
    for (const Run& run : m_runs) {
        const QFontMetricsF metrics(FontOf(run));
        width += metrics.horizontalAdvance(run.Text);
        height = std::max(height, metrics.height());
    }
    const QMargins margins = contentsMargins();
    return QSize(qCeil(width), qCeil(height)).grownBy(margins);
}

QSize RunsLabel::minimumSizeHint() const
{
    if (!m_elided)
        return QLabel::minimumSizeHint();
    // Zero width lets a layout squeeze the label below its text, which is what makes it cut.
    return {0, sizeHint().height()};
}

void RunsLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    if (m_elided)
        Render();
}

void RunsLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    // A style sheet sets the font only when the label is polished, after its runs came.
    if (m_elided && (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange))
        Render();
}

void RunsLabel::Render()
{
    std::vector<QString> shown;
    if (m_elided) {
        shown = Fitted(contentsRect().width());
    } else {
        for (const Run& run : m_runs)
            shown.push_back(run.Text);
    }
    const QString emphasis = ResourceTextColor(u"TextPrimaryBrush").name(QColor::HexRgb);
    // Blanks between runs are kept as they are (no collapsing); an unelided line still wraps.
    QString html = m_elided ? QStringLiteral("<span style=\"white-space:pre\">") : QStringLiteral("<span style=\"white-space:pre-wrap\">");
    for (std::size_t i = 0; i < shown.size(); ++i) {
        // Fitted may return fewer entries than there are runs, but never reorders or skips any, so
        // the index pairs them.
        const Run& run = m_runs[i];
        const QString escaped = shown[i].toHtmlEscaped();
        QStringList style;
        if (run.Emphasised)
            style << QStringLiteral("font-weight:600; color:%1").arg(emphasis);
        if (!run.Family.isEmpty())
            style << QStringLiteral("font-family:%1").arg(FamilyList(run.Family));
        if (run.PixelSize > 0)
            style << QStringLiteral("font-size:%1px").arg(qRound(run.PixelSize));
        html += style.isEmpty() ? escaped : QStringLiteral("<span style=\"%1\">%2</span>").arg(style.join(QStringLiteral("; ")), escaped);
    }
    setText(html + QStringLiteral("</span>"));
}

} // namespace velmor
