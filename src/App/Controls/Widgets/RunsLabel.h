#pragma once

#include <QFont>
#include <QLabel>

#include <vector>

namespace velmor {

// A line of plain-text runs. A run may be emphasised (semibold, in the primary text colour,
// which follows theme switches) or set in a font of its own (family and pixel size); the rest
// take the label's own font and colour. Every run is escaped, never read as markup.
// An elided label keeps to one line and cuts it at a character with "…" when it is wider than
// the label; otherwise the line wraps as the label's word wrap says.
class RunsLabel final : public QLabel
{
    Q_OBJECT

public:
    struct Run
    {
        QString Text;
        bool Emphasised = false;
        // Empty: the label's own font.
        QString Family;
        double PixelSize = 0;
    };

    explicit RunsLabel(QWidget* parent = nullptr);

    void SetRuns(std::vector<Run> runs);
    void SetRun(size_t index, const QString& text);
    const std::vector<Run>& Runs() const { return m_runs; }
    void SetElided(bool elided);

    // The runs' text as written, without any markup.
    QString PlainText() const;
    // What the label shows now, "…" included when cut.
    QString DisplayedText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Render();
    QFont FontOf(const Run& run) const;
    // The runs as shown in `width`: each run's text, the last cut one ending in "…".
    std::vector<QString> Fitted(int width) const;

    std::vector<Run> m_runs;
    bool m_elided = false;
};

} // namespace velmor
