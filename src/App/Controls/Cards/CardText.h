#pragma once

#include <QString>
#include <QWidget>

namespace velmor {

class ResourceRegistry;

// One line of plain text that draws itself: the names, ages and titles of review cards,
// which a diff shows by the hundred. It looks and measures as a left-aligned plain-text
// QLabel of one line does, at a fraction of the cost to make and show: no markup checks,
// and its colour is a resource key read when it paints rather than a palette of its own
// set on every label. Markup in the text is shown as it stands.
class CardText : public QWidget
{
    Q_OBJECT

public:
    CardText(const QString& text, const ResourceRegistry& registry, QWidget* parent = nullptr);

    const QString& Text() const { return m_text; }
    // The text's colour; empty (the default) for the palette's window text.
    void SetColourKey(QStringView key);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString m_text;
    const ResourceRegistry& m_registry;
    QString m_colourKey;
    // The text's size in the current font, measured when first asked.
    mutable QSize m_textSize;
};

} // namespace velmor
