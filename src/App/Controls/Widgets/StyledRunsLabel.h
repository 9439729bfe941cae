#pragma once

#include <QFont>
#include <QWidget>

#include <vector>

namespace velmor {

// One line of plain-text runs, each in a font of its own (the label's font, or its own
// family and size), cut at a character with "…" when the line is wider than the label.
// Nothing in a run is read as markup. `text` is the whole line as written.
class StyledRunsLabel final : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString text READ Text)

public:
    struct Run
    {
        QString Text;
        // Empty: the label's own font.
        QString Family;
        double PixelSize = 0;
    };

    explicit StyledRunsLabel(QWidget* parent = nullptr);

    void SetRuns(std::vector<Run> runs);
    const std::vector<Run>& Runs() const { return m_runs; }
    // The runs joined as written.
    QString Text() const;
    // What fits the label's width now, "…" included when cut.
    QString DisplayedText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont FontOf(const Run& run) const;
    // The runs as drawn into `width`: each run's shown text, the last cut one ending in "…".
    std::vector<QString> Fitted(int width) const;

    std::vector<Run> m_runs;
};

} // namespace velmor
