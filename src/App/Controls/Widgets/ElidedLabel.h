#pragma once

#include <QFrame>
#include <QString>

namespace velmor {

// One line of plain text that, when it does not fit, ends in "…" after as many whole
// characters as fit (not at a word boundary, which would waste room in paths and ids), or,
// in the middle mode, keeps its start and end around a "…" (for folders of a path).
class ElidedLabel final : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(QString text READ Text WRITE SetText)

public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    const QString& Text() const { return m_text; }
    void SetText(const QString& text);
    // The text as it is shown at the current width.
    QString DisplayedText() const;

    // `Qt::ElideRight` (the default) or `Qt::ElideMiddle`.
    Qt::TextElideMode ElideMode() const { return m_elideMode; }
    void SetElideMode(Qt::TextElideMode mode);

    Qt::Alignment Alignment() const { return m_alignment; }
    void SetAlignment(Qt::Alignment alignment);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The longest start of `text` that fits `width` with "…" after it, cut between whole
    // characters (grapheme clusters); `text` itself when it fits.
    static QString Elide(const QString& text, const QFontMetrics& metrics, int width);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
    Qt::TextElideMode m_elideMode = Qt::ElideRight;
};

} // namespace velmor
