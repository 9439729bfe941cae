/*
 * Turns a list of text runs into one rich-text string for QLabel. The setters change the stored
 * runs and call Render, which rebuilds the whole string; it also runs when the registry reports a
 * change, because the emphasis colour is written into the markup as a fixed value.
 */
#include "Views/Parts/RunsLabel.h"

#include "App/Controls/PaintResources.h"
#include "App/Themes/ResourceRegistry.h"

namespace velmor {

RunsLabel::RunsLabel(QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::RichText);
    setTextInteractionFlags(Qt::NoTextInteraction);
    if (ResourceRegistry* registry = ResourceRegistry::Current())
        connect(registry, &ResourceRegistry::Changed, this, &RunsLabel::Render);
}

void RunsLabel::SetRuns(std::vector<Run> runs)
{
    m_runs = std::move(runs);
    Render();
}

void RunsLabel::SetRun(size_t index, const QString& text)
{
    // An index past the end is ignored, and unchanged text costs no new layout.
    if (index >= m_runs.size() || m_runs[index].Text == text)
        return;
    m_runs[index].Text = text;
    Render();
}

QString RunsLabel::PlainText() const
{
    QString text;
    for (const Run& run : m_runs)
        text += run.Text;
    return text;
}

void RunsLabel::Render()
{
    const QString emphasis = ResourceTextColor(u"TextPrimaryBrush").name(QColor::HexRgb);
    // Blanks between runs are kept as they are (no collapsing), and the line still wraps.
    QString html = QStringLiteral("<span style=\"white-space:pre-wrap\">");
    for (const Run& run : m_runs) {
        const QString escaped = run.Text.toHtmlEscaped();
        // The two-argument arg fills both places in one pass, so a "%1" within a run's text stays
        // as typed.
        html += run.Emphasised ? QStringLiteral("<span style=\"font-weight:600; color:%1\">%2</span>").arg(emphasis, escaped) : escaped;
    }
    setText(html + QStringLiteral("</span>"));
}

} // namespace velmor
