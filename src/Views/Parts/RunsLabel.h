#pragma once

#include <QLabel>

#include <vector>

namespace velmor {

// A line of text runs, some emphasised (semibold, in the primary text colour) within text
// of the label's own colour. Every run is plain text: it is escaped, never read as markup.
// The emphasis colour follows theme switches.
class RunsLabel final : public QLabel
{
    Q_OBJECT

public:
    struct Run
    {
        QString Text;
        bool Emphasised = false;
    };

    explicit RunsLabel(QWidget* parent = nullptr);

    void SetRuns(std::vector<Run> runs);
    void SetRun(size_t index, const QString& text);
    // The runs' text as read, without any markup.
    QString PlainText() const;

private:
    void Render();

    std::vector<Run> m_runs;
};

} // namespace velmor
